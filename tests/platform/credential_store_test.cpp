/*
 * Runs the credential store against real files: the tests write, read back and remove entries by
 * path inside a temporary folder of their own. The status of a read tells a missing entry from a
 * good one and from one that cannot be read. The folder object is declared first, so it goes last
 * and takes the files with it. How the secret is kept from others is checked per platform: by the
 * file's content on Windows, by its permission bits elsewhere.
 */
#include "platform/credential_store.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using platform_test_support::read_all;
using platform_test_support::write_all;

TEST(CredentialStore, ASecretComesBackAndIsReplacedWhole) {
  const platform_test_support::temp_folder folder("credential-store");
  const std::string path = folder.file("计划群发-safew_mass_send.json.credential");
  EXPECT_EQ(platform::read_credential(path).status, platform::credential_status::missing);

  std::string error;
  ASSERT_TRUE(platform::write_credential(path, "123456:ABC-def_token", &error)) << error;
  platform::credential_read read = platform::read_credential(path);
  ASSERT_EQ(read.status, platform::credential_status::ok);
  EXPECT_EQ(read.secret, "123456:ABC-def_token");

  // The second secret is shorter than the first, so a write that merely overlaid the old bytes
  // would leave a tail and fail the comparison.
  ASSERT_TRUE(platform::write_credential(path, "second", &error)) << error;
  EXPECT_EQ(platform::read_credential(path).secret, "second");
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  EXPECT_TRUE(platform::remove_credential(path));
  EXPECT_EQ(platform::read_credential(path).status, platform::credential_status::missing);
  EXPECT_TRUE(platform::remove_credential(path));  // nothing left is fine
}

TEST(CredentialStore, OnlyTheOwnerCanUseTheFile) {
  const platform_test_support::temp_folder folder("credential-store-rights");
  const std::string path = folder.file("token.credential");
  ASSERT_TRUE(platform::write_credential(path, "secret-token-value"));
#ifdef _WIN32
  // Sealed for the user: the file never holds the secret in the clear.
  EXPECT_EQ(read_all(path).find("secret-token-value"), std::string::npos);
#else
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits; the comparison is exact, so a single extra bit for group or
  // others fails it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
}

TEST(CredentialStore, ADamagedOrUnwritableEntryIsSaidSo) {
  const platform_test_support::temp_folder folder("credential-store-damaged");
#ifdef _WIN32
  const std::string path = folder.file("broken.credential");
  write_all(path, "not a sealed blob");
  EXPECT_EQ(platform::read_credential(path).status, platform::credential_status::unreadable);
#endif
  std::string error;
  // The parent folder does not exist: the write has to fail with a reason.
  EXPECT_FALSE(platform::write_credential(folder.file("no-such-folder/x.credential"), "s", &error));
  EXPECT_FALSE(error.empty());
}

TEST(CredentialStore, WipingZeroesAndEmpties) {
  std::string secret = "abc";
  platform::wipe_secret(secret);
  EXPECT_TRUE(secret.empty());
}
