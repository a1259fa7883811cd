// The engine's promises to controllers: lifecycle order, sequences, time and scene loads.
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/instance.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "tests/support/reset.h"

using namespace engine;

namespace {

// One log for all recorders and callbacks, so a single comparison checks the order between objects
// as well as within one. SetUp clears it and Take empties it.
std::vector<std::string> calls;

// Records every lifecycle step as "name.Step".
class Recorder : public Component {
 public:
  explicit Recorder(std::string n) : name(std::move(n)) {}
  std::string name;
  // Optional hooks, skipped when empty. Each runs after its step is logged, so whatever the hook
  // causes appears later in the log than the step itself.
  std::function<void()> onAwake, onEnable, onUpdate;
  void Awake() override {
    calls.push_back(name + ".Awake");
    if (onAwake) onAwake();
  }
  void OnEnable() override {
    calls.push_back(name + ".OnEnable");
    if (onEnable) onEnable();
  }
  void Start() override { calls.push_back(name + ".Start"); }
  void Update() override {
    calls.push_back(name + ".Update");
    if (onUpdate) onUpdate();
  }
  void OnDisable() override { calls.push_back(name + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(name + ".OnDestroy"); }

  // A sequence that logs each step.
  Sequence Steps(double wait) {
    calls.push_back(name + ".seq0");
    // A wait of 0 continues within the same call, while a positive wait is measured in scaled time
    // and stands still at time scale zero.
    co_await Wait(wait);
    calls.push_back(name + ".seq1");
    co_await NextFrame();
    calls.push_back(name + ".seq2");
  }
  // Logs f0 inside the StartSequence call and one more number per frame after that, so Frames(3)
  // reaches f2 after two further frames.
  Sequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      calls.push_back(name + ".f" + std::to_string(i));
      co_await NextFrame();
    }
  }
  Sequence HideSelf() {
    calls.push_back(name + ".before");
    // OnDisable runs inside this call, but the coroutine is not cut off here: it carries on to its
    // next co_await and is not resumed from there.
    gameObject()->SetActive(false);
    calls.push_back(name + ".after");
    co_await NextFrame();
    calls.push_back(name + ".never");
  }
};

class WorldTest : public test_support::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    // Comes after the base set-up, so anything logged up to that point is dropped too.
    calls.clear();
  }
  // A fixed step keeps timed waits countable: half a second is 30 frames.
  static void Frame() { RunFrame(1.0 / 60); }
  static Recorder* Make(const std::string& name, GameObject* parent = nullptr) {
    return GameObject::Create(name, parent)->AddComponent<Recorder>(name);
  }
  // Hands over the log and leaves it empty, so each expectation covers just the steps since the
  // previous Take.
  static std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using V = std::vector<std::string>;

TEST_F(WorldTest, LifecycleStepsRunInFrameOrder) {
  Make("a");
  Make("b");
  std::vector<std::string> order;
  FrameCallbacks cb;
  cb.pollEvents = [] { calls.push_back("events"); };
  cb.automation = [] { calls.push_back("automation"); };
  cb.render = [] { calls.push_back("render"); };
  RunFrame(1.0 / 60, cb);
  // New objects wake after the events are polled. Awake and OnEnable run as a pair for each
  // object, whereas Start waits until both objects are awake, so a Start can rely on the other
  // object's Awake.
  EXPECT_EQ(Take(), (V{"events", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                       "b.Start", "a.Update", "b.Update", "automation", "render"}));
  RunFrame(1.0 / 60, cb);
  EXPECT_EQ(Take(), (V{"events", "a.Update", "b.Update", "automation", "render"}));
}

TEST_F(WorldTest, HiddenObjectWakesAtFirstShowingAndEnableStepsAreSynchronous) {
  auto* r = Make("p");
  r->gameObject()->SetActive(false);
  // A frame spent hidden does not wake the object; Awake is held back until SetActive(true) and
  // then runs inside that call.
  Frame();
  EXPECT_EQ(Take(), V{});
  r->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable"}));
  r->gameObject()->SetActive(true);  // no real change: nothing runs
  r->SetEnabled(true);
  EXPECT_EQ(Take(), V{});
  r->SetEnabled(false);
  EXPECT_EQ(Take(), V{"p.OnDisable"});
  r->gameObject()->SetActive(false);  // already not live: no second OnDisable
  EXPECT_EQ(Take(), V{});
  r->SetEnabled(true);  // enabled but its object is hidden
  EXPECT_EQ(Take(), V{});
  r->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), V{"p.OnEnable"});
  // Start has been pending since the first showing, because no frame has run while the object was
  // live. It comes just before the first Update.
  Frame();
  EXPECT_EQ(Take(), (V{"p.Start", "p.Update"}));
}

TEST_F(WorldTest, HidingAParentDisablesChildrenAndShowingRestoresThem) {
  auto* parent = Make("parent");
  auto* child = Make("child", parent->gameObject());
  Frame();
  Take();
  parent->gameObject()->SetActive(false);
  // The parent's steps come before the child's, in both directions.
  EXPECT_EQ(Take(), (V{"parent.OnDisable", "child.OnDisable"}));
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  // Find passes over objects that are inactive in the hierarchy, even when the child itself was
  // not hidden.
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  parent->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (V{"parent.OnEnable", "child.OnEnable"}));
  EXPECT_EQ(GameObject::Find("parent/child"), child->gameObject());
}

TEST_F(WorldTest, DestructionWaitsForTheEndOfTheFrame) {
  auto* a = Make("a");
  Frame();
  Take();
  a->onUpdate = [&] {
    GameObject::Destroy(a->gameObject());
    calls.push_back("destroy asked");
  };
  // A weak reference reads as none as soon as its target is marked for destruction, before the
  // object's memory goes away. That is why the render callback can still use the plain pointer.
  Weak<Recorder> ref(a);
  FrameCallbacks cb;
  cb.render = [&] {
    // Marked: references read as none, but the object is torn down only at the frame's end.
    calls.push_back(!ref && a->gameObject()->destroyed() ? "marked at render" : "?");
  };
  RunFrame(1.0 / 60, cb);
  EXPECT_EQ(Take(),
            (V{"a.Update", "destroy asked", "marked at render", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(WorldTest, ACopyThatDestroysItselfAtCreationGetsNoFurtherSteps) {
  auto* a = Make("copy");
  a->onAwake = [&] { GameObject::Destroy(a->gameObject()); };
  Frame();
  // OnEnable is skipped after the destroy request in Awake, so there is no OnDisable to pair with
  // it; OnDestroy still runs.
  EXPECT_EQ(Take(), (V{"copy.Awake", "copy.OnDestroy"}));
}

TEST_F(WorldTest, SequenceFirstStepRunsAtOnceAndZeroWaitCostsNoFrame) {
  auto* a = Make("a");
  Frame();
  Take();
  a->StartSequence(a->Steps(0));
  // Both entries are logged before StartSequence returns. NextFrame then holds back seq2, which
  // resumes after that frame's Update.
  EXPECT_EQ(Take(), (V{"a.seq0", "a.seq1"}));
  Frame();
  EXPECT_EQ(Take(), (V{"a.Update", "a.seq2"}));
}

TEST_F(WorldTest, TimedWaitsStopAtTimeScaleZeroButFramesGoOn) {
  auto* a = Make("a");
  Frame();
  // Started one frame before b's sequence, so 1/60 s of the wait is used up by the time the scale
  // drops to zero.
  a->StartSequence(a->Steps(0.5));
  auto* b = Make("b");
  Frame();
  b->StartSequence(b->Frames(3));
  Take();
  Time::timeScale = 0;
  for (int i = 0; i < 120; ++i) Frame();
  auto got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "a.seq1"), 0);
  // Waiting for a frame does not depend on scaled time, so b's sequence finishes during the 120
  // stopped frames.
  EXPECT_EQ(std::count(got.begin(), got.end(), "b.f2"), 1);
  Time::timeScale = 1;
  // One frame of the half second had passed before time stopped.
  for (int i = 0; i < 28; ++i) Frame();
  got = Take();
  // 1 + 28 = 29 frames have counted, which is 29/60 s and still short of 0.5 s. The two frames
  // that follow bring the total to 31, leaving one frame of slack for rounding.
  EXPECT_EQ(std::count(got.begin(), got.end(), "a.seq1"), 0);
  for (int i = 0; i < 2; ++i) Frame();
  got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "a.seq1"), 1);
}

TEST_F(WorldTest, WaitOfHalfASecondTakesThirtyFrames) {
  auto* a = Make("a");
  Frame();
  a->StartSequence(a->Steps(0.5));
  Take();
  int frames = 0;
  while (true) {
    Frame();
    ++frames;
    auto got = Take();
    if (std::count(got.begin(), got.end(), "a.seq1")) break;
    // Ends the loop with a failure if the wait does not finish.
    ASSERT_LT(frames, 100);
  }
  EXPECT_EQ(frames, 30);
}

TEST_F(WorldTest, HidingTheOwnerEndsItsSequencesButDisablingTheComponentDoesNot) {
  auto* a = Make("a");
  auto* b = Make("b");
  Frame();
  a->StartSequence(a->Frames(5));
  b->StartSequence(b->Frames(5));
  Take();
  // The two cases differ in what is switched off: a loses its component but its object stays
  // active, so f1 and f2 follow in the next two frames. Hiding b's object ends its sequence after
  // f0.
  a->SetEnabled(false);
  b->gameObject()->SetActive(false);
  Frame();
  Frame();
  auto got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "a.f2"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "b.f1"), 0);
  b->gameObject()->SetActive(true);  // showing again does not resume it
  Frame();
  got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "b.f1"), 0);
}

TEST_F(WorldTest, AStepThatHidesItsOwnObjectFinishesThenEnds) {
  auto* a = Make("a");
  Frame();
  Take();
  a->StartSequence(a->HideSelf());
  // "a.after" following "a.OnDisable" shows that the running step was allowed to finish.
  EXPECT_EQ(Take(), (V{"a.before", "a.OnDisable", "a.after"}));
  Frame();
  Frame();
  EXPECT_EQ(Take(), V{});
}

TEST_F(WorldTest, DestroyingTheOwnerEndsItsSequences) {
  auto* a = Make("a");
  Frame();
  a->StartSequence(a->Frames(5));
  GameObject::Destroy(a->gameObject());
  // Drops the f0 logged at the start. The owner is already marked when the next frame begins, so
  // f1 must not appear.
  Take();
  Frame();
  Frame();
  auto got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "a.f1"), 0);
}

TEST_F(WorldTest, SingleInstanceReadsNoneOnceDestroyedAndACopyDestroysItself) {
  SingleInstance<Recorder> instance;
  auto* first = Make("first");
  auto* second = Make("second");
  EXPECT_TRUE(instance.Register(first));
  // Besides returning false, a refused registration destroys the newcomer's object, which is why
  // "second" cannot be found after the frame.
  EXPECT_FALSE(instance.Register(second));
  Frame();
  EXPECT_EQ(instance.get(), first);
  EXPECT_EQ(GameObject::Find("second"), nullptr);
  GameObject::Destroy(first->gameObject());
  Frame();
  // Nothing unregisters here: the stored reference itself reads as none once its target is
  // destroyed.
  EXPECT_FALSE(instance);
}

TEST_F(WorldTest, PostedCallbacksAreDroppedWhenTheirOwnerIsGone) {
  auto* a = Make("a");
  auto* b = Make("b");
  Frame();
  int ran = 0;
  // The callbacks add 1, 10 and 100, so the value of ran tells which of them were executed. A
  // final 1 means just a's first call, although a's second was posted while a was still alive.
  PostToMainThread(a, [&] { ++ran; });
  PostToMainThread(b, [&] { ran += 10; });
  GameObject::Destroy(b->gameObject());
  EXPECT_EQ(ran, 0);  // not inside the call
  Frame();            // b was marked before the queue ran: its call is dropped
  EXPECT_EQ(ran, 1);
  PostToMainThread(a, [&] { ran += 100; });
  GameObject::Destroy(a->gameObject());
  Frame();
  Frame();
  EXPECT_EQ(ran, 1);
}

// ---- scenes ----

class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The builder ignores its scene argument; an object created while it runs belongs to the scene
    // being loaded and leaves with it.
    SceneManager::Register("One", [](Scene&) { Make("one"); });
    SceneManager::Register("Two", [](Scene&) { Make("two"); });
    SceneManager::Register("Extra", [](Scene&) { Make("extra"); });
    SceneManager::LoadImmediately("One");
    // Runs one frame so "one" has already had its Awake, OnEnable and Start, then empties the log.
    // Tests in this fixture therefore begin at a plain Update.
    Frame();
    Take();
  }
};

TEST_F(SceneTest, APlainLoadTakesEffectAfterTheCurrentFrame) {
  // The cast is unchecked and relies on the Recorder being the object's first component, which
  // holds because Make adds nothing else.
  auto* one = static_cast<Recorder*>(GameObject::Find("one")->components()[0].get());
  one->onUpdate = [] {
    SceneManager::LoadScene("Two");
    calls.push_back(GameObject::Find("one") ? "one still here" : "one gone");
  };
  Frame();
  // The old scene is torn down before the new one wakes. "two" gets Awake and OnEnable as part of
  // the load, but its Start is left for the next frame.
  EXPECT_EQ(Take(), (V{"one.Update", "one still here", "one.OnDisable", "one.OnDestroy",
                       "two.Awake", "two.OnEnable"}));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
}

TEST_F(SceneTest, AnAdditiveLoadKeepsTheFirstScene) {
  SceneManager::LoadSceneAdditive("Extra");
  Frame();
  EXPECT_NE(GameObject::Find("one"), nullptr);
  EXPECT_NE(GameObject::Find("extra"), nullptr);
  // An additive load does not change the active scene. The plain load that follows removes both
  // scenes, the added one included.
  EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
  SceneManager::LoadScene("Two");
  Frame();
  EXPECT_EQ(GameObject::Find("one"), nullptr);
  EXPECT_EQ(GameObject::Find("extra"), nullptr);
}

TEST_F(SceneTest, AsyncLoadKeepsTheOldSceneRunningAndIsDoneOnALaterFrame) {
  auto* one = static_cast<Recorder*>(GameObject::Find("one")->components()[0].get());
  std::shared_ptr<AsyncOperation> op;
  one->onUpdate = [&] {
    // The guard makes this a single request, since the old scene's Update runs again in the
    // following frame.
    if (!op) op = SceneManager::LoadSceneAsync("Two");
  };
  Frame();  // asked during this frame
  // A plain load would have landed at the end of this frame; the asynchronous one leaves the old
  // scene a further whole frame.
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(Take(), (V{"one.Update"}));
  Frame();  // the old scene runs this whole frame, then the load lands
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(Take(),
            (V{"one.Update", "one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable"}));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
}

TEST_F(SceneTest, OneLoadIsPendingAtATime) {
  SceneManager::LoadScene("Two");
  SceneManager::LoadScene("Extra");
  Frame();
  // The first request wins: a load asked for while another is pending is ignored, neither queued
  // nor put in its place.
  EXPECT_EQ(SceneManager::LoadedSceneNames(), V{"Two"});
}

TEST_F(SceneTest, KeepAcrossLoadsAppliesToRootObjectsOnly) {
  auto* root = Make("kept");
  auto* child = Make("nested", root->gameObject());
  auto* other = Make("holder");
  auto* nested = Make("nestedOnly", other->gameObject());
  GameObject::DontDestroyOnLoad(root->gameObject());
  // Has no lasting effect, because this object has a parent: it goes away with "holder". The root
  // marked above survives and takes its unmarked child along.
  GameObject::DontDestroyOnLoad(nested->gameObject());
  Frame();
  SceneManager::LoadScene("Two");
  Frame();
  EXPECT_EQ(GameObject::Find("kept"), root->gameObject());
  EXPECT_EQ(GameObject::Find("kept/nested"), child->gameObject());
  EXPECT_EQ(GameObject::Find("nestedOnly"), nullptr);
}

// ---- data rules ----

TEST_F(WorldTest, WidgetsSetByCodeRunNoHandlers) {
  auto* obj = GameObject::Create("t");
  auto* toggle = obj->AddComponent<Toggle>();
  auto* field = obj->AddComponent<InputField>();
  int runs = 0;
  toggle->AddListener("_T", [&](bool) { ++runs; });
  field->AddEndEditListener("_F", [&](const std::string&) { ++runs; });
  toggle->SetIsOnWithoutNotify(true);
  field->SetTextWithoutNotify("x");
  EXPECT_EQ(runs, 0);
  // The toggle was silently turned on above, so this is a real change and notifies once. The
  // field's handler has still not run.
  toggle->SetIsOn(false);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(toggle->Bindings(), V{"_T"});
}

TEST_F(WorldTest, RotationsReadBackInZeroTo360AndNamesStayExact) {
  auto* obj = GameObject::Create(" Name with  spaces ");
  EXPECT_EQ(obj->name(), " Name with  spaces ");
  // 1935 is five full turns (1800) plus 135; in the next case, -90 + 360 gives 270.
  obj->transform().SetLocalEulerAngles({0, 0, 1935});
  EXPECT_FLOAT_EQ(obj->transform().localEulerAngles().z, 135.f);
  obj->transform().SetLocalEulerAngles({0, 0, -90});
  EXPECT_FLOAT_EQ(obj->transform().localEulerAngles().z, 270.f);
  obj->transform().SetLocalRotation(glm::angleAxis(glm::radians(-30.f), glm::vec3(0, 1, 0)));
  // This angle is recovered from a quaternion, so it is compared with a tolerance: -30 reads back
  // as 330.
  EXPECT_NEAR(obj->transform().localEulerAngles().y, 330.f, 1e-3);
}

TEST_F(WorldTest, RenderersOwnTheirMaterialCopies) {
  Material shared;
  auto* a = GameObject::Create("a")->AddComponent<Renderer>();
  auto* b = GameObject::Create("b")->AddComponent<Renderer>();
  a->materials = {shared, shared};
  b->materials = {shared, shared};
  // The lists hold materials by value, so changing one of a's entries cannot reach b, though both
  // were filled from the same material.
  a->materials[1].mainTextureOffset = {0.5f, 0};
  EXPECT_EQ(b->materials[1].mainTextureOffset, glm::vec2(0.f));
}

TEST_F(WorldTest, RandomIntegerRangesIncludeBothEnds) {
  // The fixed seed makes the run repeatable, so whether both ends turn up in 2000 draws over seven
  // values does not vary from run to run.
  Random::Seed(7);
  bool seen2 = false, seen8 = false;
  for (int i = 0; i < 2000; ++i) {
    int n = Random::Range(2, 8);
    ASSERT_GE(n, 2);
    ASSERT_LE(n, 8);
    seen2 |= n == 2;
    seen8 |= n == 8;
  }
  EXPECT_TRUE(seen2 && seen8);
  // With equal ends, the single value is a valid range.
  EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST_F(WorldTest, ImageFillIsClamped) {
  auto* img = GameObject::Create("bar")->AddComponent<Image>();
  // One value below the range, one inside and one above: -0.2 becomes 0, 0.4 passes unchanged and
  // 1.7 becomes 1.
  for (auto [in, out] :
       std::vector<std::pair<float, float>>{{-0.2f, 0.f}, {0.4f, 0.4f}, {1.7f, 1.f}}) {
    img->SetFillAmount(in);
    EXPECT_FLOAT_EQ(img->fillAmount(), out);
  }
}

}  // namespace
