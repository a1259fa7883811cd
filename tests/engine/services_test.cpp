// Application::OpenURL hands only web addresses to the platform.
#include "engine/services.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/reset.h"

namespace {

using Services = test_support::FreshProcessTest;

TEST_F(Services, OnlyHttpAndHttpsAddressesAreOpened) {
  auto services = std::make_unique<engine::NullPlatformServices>();
  // The raw pointer is taken before ownership moves into the installed services, so the test can
  // still read openedURLs afterwards.
  engine::NullPlatformServices* platform = services.get();
  engine::InstallPlatformServices(std::move(services));
  struct Case {
    const char* url;
    bool opened;
  };
  // A name that merely starts with "http", a scheme without its two slashes and a leading space
  // are all refused, so neither a loose prefix check nor trimming would pass.
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com/store", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"httpd.conf", false},
      {"https:example.com", false},
      {"", false},
      {" https://example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Cleared per case, so the count below belongs to one address.
    platform->openedURLs.clear();
    EXPECT_EQ(engine::Application::OpenURL(c.url), c.opened);
    EXPECT_EQ(platform->openedURLs.size(), c.opened ? 1u : 0u);
  }
}

}  // namespace
