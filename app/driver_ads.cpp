// Driver commands that answer the scripted advertising service and check its counts.
#include "ads/ads_services.h"
#include "app/driver.h"

namespace app {

namespace {
// A null result means that the run has already been failed, so callers must return without using
// it.
ads::ScriptedAds* ScriptedOrFail(Driver& d) {
  ads::ScriptedAds* s = ads::ScriptedAdsInstance();
  if (!s) d.Fail("the scripted advertising service is not installed (run with --script)");
  return s;
}
}  // namespace

// The two commands reach the adverts differently: "ad" needs the scripted service, while
// "expect-ads" reads the counts of whichever service is installed.
void RegisterAdsCommands(Driver& d) {
  d.Register("ad", "ad watch|cancel (answers the oldest waiting rewarded video)",
             [](Driver& dr, Command& c) {
               // The reward arrives on the frame after the answer, so watch takes one frame.
               if (c.framesRun > 0) return StepResult::Done;
               // Reached only on the first call, so the answer is given once. For "ad watch" that
               // call returns Again, and the next Step comes back with framesRun 1 and is done.
               ads::ScriptedAds* s = ScriptedOrFail(dr);
               if (!s) return StepResult::Done;
               std::string word = c.words.empty() ? "" : c.words[0];
               if (c.words.size() != 1 || (word != "watch" && word != "cancel")) {
                 dr.Fail("usage: ad watch|cancel");
                 return StepResult::Done;
               }
               if (!s->Answer(word == "watch")) {
                 dr.Fail("ad " + word + ": no rewarded video is waiting");
                 return StepResult::Done;
               }
               // A cancelled video brings no reward to wait for, so the next line can run at once.
               return word == "watch" ? StepResult::Again : StepResult::Done;
             });
  d.Register("expect-ads",
             "expect-ads interstitial|rewarded N (requests since start) / expect-ads shown "
             "interstitial N (shown since start)",
             [](Driver& dr, Command& c) {
               ads::AdService* s = ads::Ads::service();
               if (!s) {
                 dr.Fail("no advertising service is installed");
                 return StepResult::Done;
               }
               bool shown = !c.words.empty() && c.words[0] == "shown";
               // Index of the advert kind: "shown interstitial 2" has it at 1 and needs three
               // words, "rewarded 1" has it at 0 and needs two. The size is compared first, which
               // keeps the indexing below in range.
               size_t at = shown ? 1 : 0;
               bool ok = c.words.size() == at + 2 &&
                         (c.words[at] == "interstitial" || (!shown && c.words[at] == "rewarded"));
               if (!ok) {
                 dr.Fail(
                     "usage: expect-ads interstitial|rewarded N, or expect-ads shown "
                     "interstitial N");
                 return StepResult::Done;
               }
               long long n = 0;
               if (!dr.ParseInt(c.words[at + 1], n)) return StepResult::Done;
               ads::AdCounts counts = s->counts();
               // The check above lets "shown" through only with "interstitial", so the first
               // branch needs no test of the kind.
               int got = shown                          ? counts.interstitialsShown
                         : c.words[0] == "interstitial" ? counts.interstitialRequests
                                                        : counts.rewardedRequests;
               if (got != n)
                 dr.Fail("expected " + c.words[at + 1] + " " + c.words[at] +
                         (shown ? " adverts shown, found " : " requests, found ") +
                         std::to_string(got));
               return StepResult::Done;
             });
}

}  // namespace app
