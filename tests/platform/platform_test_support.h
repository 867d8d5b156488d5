#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Helpers of the platform tests, which build without Qt (they also run
// cross-compiled for Windows).
namespace platform_test_support {

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class temp_folder {
 public:
  // `unique`: a name of its own per call; otherwise exactly `name`, emptied
  // first (a death test's child process finds its parent's folder).
  explicit temp_folder(const std::string& name, bool unique = true);
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // A path inside the folder, UTF-8.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path m_path;
};

// Sets (or, with no value, removes) an environment variable for one test
// and puts the old value back. Names and values are UTF-8; on Windows they
// go through the wide calls.
class scoped_environment {
 public:
  scoped_environment(const std::string& name, const std::optional<std::string>& value);
  ~scoped_environment();
  scoped_environment(const scoped_environment&) = delete;
  scoped_environment& operator=(const scoped_environment&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// Whether the tests run under wine, which lacks a few answers Windows gives.
bool under_wine();

std::string utf8_of(const std::filesystem::path& path);
std::string read_all(const std::filesystem::path& path);
void write_all(const std::filesystem::path& path, const std::string& content);

}  // namespace platform_test_support
