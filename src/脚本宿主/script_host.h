#pragma once

#include "数据模块/script_runner.h"

// Runs script entry functions in the interpreter embedded in this process.
// The interpreter starts on first use, isolated from the user's Python
// environment, and is never finalised (a script may still be running while
// the program ends). Runs are serialised across the process: the module
// search path, the import hooks and the compiled-cache switch are
// process-wide, and each run puts them back as it found them.
//
// A run's own modules are served only from the verified bytes it is given,
// never from the folder, a compiled cache or a file added after the check,
// and every module loaded from them leaves the interpreter when the run ends.
class PythonScriptHost : public ScriptRunner {
 public:
  ScriptReturn run(const ScriptExecution& execution) override;
};

using 脚本宿主 = PythonScriptHost;
