#pragma once

#include "数据模块/script_signature.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

// What runs a script's entry function. The store verifies and hands over
// the installed files as read for the verification; the interpreter behind
// this face (the script host, its own library) loads modules only from
// those bytes.
struct ScriptExecution {
  QString module_name;    // the entry module's name, never entered in the module table
  QString installed_dir;  // where the files were read, for the modules' __file__
  QString entry_member;   // "main.py", "pkg/core.py"
  QString function_name;
  std::vector<script_signature::ScriptFile> files;
  nlohmann::ordered_json context;  // handed to the function as a shallow copy
};

struct ScriptReturn {
  nlohmann::ordered_json value;  // the returned dictionary
  // Why part of it has no JSON form (held as its text form in `value`);
  // empty when it has one.
  QString fault;
};

class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  // ScriptPackageError with the user's sentence when the entry cannot be
  // loaded, its function is missing, it raises or returns no dictionary.
  virtual ScriptReturn run(const ScriptExecution& execution) = 0;
};
