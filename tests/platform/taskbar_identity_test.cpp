/*
 * Sets the taskbar id of the process and reads it back, where an empty optional from the setter
 * means success and a text gives the reason for a refusal.
 */
#include "platform/taskbar_identity.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

TEST(TaskbarIdentity, TheProcessCarriesTheProgramsId) {
  EXPECT_EQ(platform::APP_USER_MODEL_ID, "VelquaAI.DigitalAnalysisSystem.1");
  const std::optional<std::string> error =
      platform::set_taskbar_app_id(std::string(platform::APP_USER_MODEL_ID));
  EXPECT_EQ(error, std::nullopt);
#ifdef _WIN32
  if (platform_test_support::under_wine()) {
    GTEST_SKIP() << "wine accepts the id without keeping it; read back on Windows only";
  }
  EXPECT_EQ(platform::taskbar_app_id(), "VelquaAI.DigitalAnalysisSystem.1");
  // An id longer than the system's 128 characters is refused with its reason.
  const std::optional<std::string> refused = platform::set_taskbar_app_id(std::string(200, 'x'));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->empty());
  // The refused id must not disturb the one set before.
  EXPECT_EQ(platform::taskbar_app_id(), "VelquaAI.DigitalAnalysisSystem.1");
#else
  // Elsewhere setting the id succeeds, yet there is none to read back.
  EXPECT_EQ(platform::taskbar_app_id(), std::nullopt);
#endif
}
