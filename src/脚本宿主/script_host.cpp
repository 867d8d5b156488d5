// Python's headers come before every other one.
#include <pybind11/embed.h>

#include "脚本宿主/script_host.h"

#include "数据模块/script_manifest.h"

#include <mutex>

namespace py = pybind11;

namespace script_host_cpp {

using nlohmann::ordered_json;

// The run itself, in Python: a finder that serves the run's verified
// sources, the entry executed under a name never entered in sys.modules,
// and everything the run changed put back in the finally block.
constexpr const char* kHostSource = R"PY(
import importlib.abc
import importlib.machinery
import importlib.util
import os
import sys

# Outcomes, as the host reads them (enum class Outcome).
OK, LOADER, LOAD, FUNCTION, CALL, NOT_DICT = range(6)


class VerifiedSources(importlib.abc.MetaPathFinder, importlib.abc.Loader):
    def __init__(self, root, sources):
        self.root = root
        self.sources = sources
        self.folders = set()
        for name in sources:
            parts = name.split("/")[:-1]
            for end in range(1, len(parts) + 1):
                self.folders.add("/".join(parts[:end]))

    def module_spec(self, fullname, member, package_folder=None):
        origin = os.path.join(self.root, member) if member else None
        module_spec = importlib.machinery.ModuleSpec(
            fullname, self, origin=origin, loader_state=member,
            is_package=package_folder is not None)
        if package_folder is not None:
            module_spec.submodule_search_locations = [os.path.join(self.root, package_folder)]
        module_spec.has_location = origin is not None
        return module_spec

    def find_spec(self, fullname, path=None, target=None):
        relative = fullname.replace(".", "/")
        if relative + "/__init__.py" in self.sources:
            return self.module_spec(fullname, relative + "/__init__.py", relative)
        if relative + ".py" in self.sources:
            return self.module_spec(fullname, relative + ".py")
        if relative in self.folders:
            return self.module_spec(fullname, None, relative)
        return None

    def create_module(self, module_spec):
        return None

    def exec_module(self, module):
        member = module.__spec__.loader_state
        if member is None:
            return
        code = compile(self.sources[member], module.__spec__.origin, "exec", dont_inherit=True)
        exec(code, module.__dict__)


def error_text(error):
    try:
        return str(error)
    except BaseException:
        return type(error).__name__


def run(root, sources, module_name, entry_member, function_name, context):
    finder = VerifiedSources(root, sources)
    saved_path = list(sys.path)
    saved_meta_path = list(sys.meta_path)
    saved_bytecode = sys.dont_write_bytecode
    sys.meta_path.insert(0, finder)
    sys.dont_write_bytecode = True
    try:
        try:
            module = importlib.util.module_from_spec(finder.module_spec(module_name, entry_member))
        except BaseException:
            return (LOADER, None)
        try:
            finder.exec_module(module)
        except BaseException as error:
            return (LOAD, error_text(error))
        try:
            function = getattr(module, function_name, None)
        except BaseException:
            function = None
        if not callable(function):
            return (FUNCTION, None)
        try:
            result = function(dict(context))
        except BaseException as error:
            return (CALL, error_text(error))
        if not isinstance(result, dict):
            return (NOT_DICT, None)
        return (OK, result)
    finally:
        sys.path[:] = saved_path
        sys.meta_path[:] = saved_meta_path
        sys.dont_write_bytecode = saved_bytecode
        for name, loaded in list(sys.modules.items()):
            if getattr(getattr(loaded, "__spec__", None), "loader", None) is finder:
                del sys.modules[name]
)PY";

// Matched to the host source by number alone: its range(6) gives OK = 0 for 完成 up to NOT_DICT = 5
// for 不是字典, so both lists must change together and in the same order.
enum class Outcome { 完成, 无法加载, 加载失败, 缺少函数, 运行失败, 不是字典 };

[[noreturn]] void refuse(const QString& message) { throw ScriptPackageError(message); }

// The check and the start are not one atomic step, so this is called with run_lock held. An
// interpreter that is already running is used with the configuration it has.
void start_interpreter() {
  if (Py_IsInitialized()) {
    return;
  }
  // Isolated: no PYTHONPATH, PYTHONHOME, user site or current folder on the
  // path; the program's signal handlers stay its own.
  PyConfig config;
  // Fills in the whole structure, so the settings of our own have to come after it.
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.write_bytecode = 0;
  const PyStatus status = Py_InitializeFromConfig(&config);
  // Frees what the configuration holds on both outcomes, before refuse() can throw.
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    refuse(QStringLiteral("脚本运行环境无法启动，请重新安装软件。"));
  }
  // Every run takes the interpreter lock itself, from whichever thread it runs on.
  PyEval_SaveThread();
}

// The caller must hold the interpreter lock. If the host source fails to run, the static stays
// uninitialised and the next call tries again.
py::object& host_run_function() {
  // Never released: the interpreter outlives every static of the program.
  static py::object* function = [] {
    // The source runs in a dict of its own rather than in __main__; the __name__ set here is what
    // its class reports as its module.
    py::dict scope;
    scope["__builtins__"] = py::module_::import("builtins");
    scope["__name__"] = "velqua_script_host";
    py::exec(kHostSource, scope);
    return new py::object(scope["run"]);
  }();
  return *function;
}

// Recursive, with new Python objects at every level, so a script that changes its context does not
// change the caller's JSON. Both sides keep insertion order, so the members arrive in the order
// they had.
py::object to_python(const ordered_json& value) {
  switch (value.type()) {
    case ordered_json::value_t::null:
      return py::none();
    case ordered_json::value_t::boolean:
      return py::bool_(value.get<bool>());
    case ordered_json::value_t::number_integer:
      return py::int_(value.get<std::int64_t>());
    // Kept apart from the signed case so that values above 9223372036854775807 arrive unchanged.
    case ordered_json::value_t::number_unsigned:
      return py::int_(value.get<std::uint64_t>());
    case ordered_json::value_t::number_float:
      return py::float_(value.get<double>());
    case ordered_json::value_t::string:
      return py::str(value.get_ref<const std::string&>());
    case ordered_json::value_t::array: {
      py::list list;
      for (const auto& item : value) {
        list.append(to_python(item));
      }
      return list;
    }
    case ordered_json::value_t::object: {
      py::dict dict;
      for (const auto& [key, item] : value.items()) {
        dict[py::str(key)] = to_python(item);
      }
      return dict;
    }
    // Binary and discarded values, which have no JSON text form, become None.
    default:
      return py::none();
  }
}

// The returned value as JSON; what JSON cannot hold is kept as its text
// form and named in `fault`, so only the run record refuses it.
class FromPython {
 public:
  ordered_json convert(py::handle value, int depth = 0) {
    // Stops a list or dict that contains itself, which would otherwise recurse until the stack ran
    // out. The outermost value has depth 0, so a value at depth 201 is the first to be replaced by
    // null.
    if (depth > 200) {
      note(QStringLiteral("结果嵌套过深"));
      return nullptr;
    }
    if (value.is_none()) {
      return nullptr;
    }
    // Must come before the integer check: Python's bool is a subclass of int, and True would
    // otherwise come out as 1.
    if (PyBool_Check(value.ptr())) {
      return value.ptr() == Py_True;
    }
    if (PyLong_Check(value.ptr())) {
      int overflow = 0;
      // Tries the signed range first, then the unsigned one: 2**63 overflows here but fits below
      // as 9223372036854775808. 2**64, or anything under -2**63, fits neither and is kept as text
      // with a note.
      const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
      if (overflow == 0) {
        return static_cast<std::int64_t>(number);
      }
      const unsigned long long big = PyLong_AsUnsignedLongLong(value.ptr());
      if (!PyErr_Occurred()) {
        return static_cast<std::uint64_t>(big);
      }
      // The failed conversion leaves a Python exception pending, which has to be cleared before
      // further Python calls are made.
      PyErr_Clear();
      note(QStringLiteral("整数超出范围"));
      return text_of(value);
    }
    if (PyFloat_Check(value.ptr())) {
      return PyFloat_AsDouble(value.ptr());
    }
    if (PyUnicode_Check(value.ptr())) {
      return text_of(value);
    }
    if (PyDict_Check(value.ptr())) {
      ordered_json object = ordered_json::object();
      for (const auto& [key, item] : py::reinterpret_borrow<py::dict>(value)) {
        // Different Python keys can share one JSON spelling: 1 and "1" both become "1", and the
        // later member replaces the value of the earlier.
        object[key_text(key)] = convert(item, depth + 1);
      }
      return object;
    }
    // JSON has no tuple, so both become arrays and the difference is lost.
    if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr())) {
      ordered_json array = ordered_json::array();
      for (const auto& item : value) {
        array.push_back(convert(item, depth + 1));
      }
      return array;
    }
    // Reached by sets, bytes and objects of other classes: {1, 2} is returned as the text "{1,
    // 2}", and the type name "set" goes into the note.
    note(QStringLiteral("结果含有无法写成 JSON 的值（") +
         QString::fromStdString(py::str(py::type::handle_of(value).attr("__name__"))) +
         QStringLiteral("）"));
    return text_of(py::str(value));
  }

  QString fault() const { return m_fault; }

  // UTF-8 of a value's text form; a lone surrogate has none and is replaced.
  std::string text_of(py::handle value) {
    // For anything but a string this runs the value's own __str__, so the interpreter lock must be
    // held and a Python exception can come out of it.
    py::object text = py::str(value);
    Py_ssize_t size = 0;
    // The buffer belongs to `text`, so it is copied into a std::string before that object goes.
    // The explicit size keeps embedded zero characters.
    const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (utf8 != nullptr) {
      return std::string(utf8, static_cast<std::size_t>(size));
    }
    PyErr_Clear();
    note(QStringLiteral("结果含有无法编码的文字"));
    py::object bytes = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-8", "replace"));
    return bytes ? std::string(py::bytes(bytes)) : std::string();
  }

 private:
  // Keys as JSON writes them: texts as they are, numbers, booleans and None
  // in their JSON spelling, anything else refused.
  std::string key_text(py::handle key) {
    if (PyUnicode_Check(key.ptr())) {
      return text_of(key);
    }
    if (key.is_none()) {
      return "null";
    }
    // Tested before the number check for the same reason as in convert: repr would give "True",
    // where JSON writes "true".
    if (PyBool_Check(key.ptr())) {
      return key.ptr() == Py_True ? "true" : "false";
    }
    if (!PyLong_Check(key.ptr()) && !PyFloat_Check(key.ptr())) {
      note(QStringLiteral("结果的键无法写成 JSON"));
    }
    // repr of an int or an ordinary float is also its JSON spelling, 1.5 giving "1.5". Another
    // kind of key, such as the tuple (1, 2), is noted above but still kept, as "(1, 2)".
    return text_of(py::repr(key));
  }

  QString m_fault;

  void note(const QString& why) {
    // Only the first problem met is kept; later ones do not overwrite it.
    if (m_fault.isEmpty()) {
      m_fault = why;
    }
  }
};

std::mutex& run_lock() {
  // Never destroyed: a script may still hold it while the program exits.
  static std::mutex* lock = new std::mutex();
  return *lock;
}

}  // namespace script_host_cpp

ScriptReturn PythonScriptHost::run(const ScriptExecution& execution) {
  using namespace script_host_cpp;
  // The interpreter lock alone would not keep runs apart, since Python hands it to other threads
  // while a script runs, and each run swaps sys.path, sys.meta_path and the loaded modules for the
  // whole interpreter. Taken before start_interpreter, which relies on it.
  const std::lock_guard serial(run_lock());
  start_interpreter();
  // Possible only once the interpreter is started. Declared before every Python object below, so
  // those are destroyed while it is still held, and released before run_lock.
  py::gil_scoped_acquire interpreter;
  py::dict sources;
  for (const auto& file : execution.files) {
    // Only these can be imported through the finder. The names stay as keys with "/" between
    // folders, the form the finder builds from a dotted module name. The content goes over as
    // bytes, so Python itself applies an encoding line at the head of a source.
    if (file.name.endsWith(QStringLiteral(".py"))) {
      sources[py::str(file.name.toStdString())] =
          py::bytes(file.content.constData(), static_cast<std::size_t>(file.content.size()));
    }
  }
  py::tuple outcome;
  try {
    outcome = host_run_function()(
        execution.installed_dir.toStdString(), sources, execution.module_name.toStdString(),
        execution.entry_member.toStdString(), execution.function_name.toStdString(),
        to_python(execution.context));
  } catch (const py::error_already_set& error) {
    // Errors raised by the script do not come this way: the host function catches them, SystemExit
    // included, and returns them as outcomes. What arrives here is a failure around it, such as in
    // setting up the host source.
    refuse(QStringLiteral("脚本运行失败：") + QString::fromUtf8(error.what()));
  }
  FromPython reader;
  // Called only for the two outcomes that carry an error text; the other refusals return None in
  // its place.
  const auto detail = [&] { return QString::fromStdString(reader.text_of(outcome[1])); };
  // Only the first case needs a break, because refuse() never returns.
  switch (static_cast<Outcome>(outcome[0].cast<int>())) {
    case Outcome::完成:
      break;
    case Outcome::无法加载:
      refuse(QStringLiteral("脚本入口无法加载，请检查脚本包结构。"));
    case Outcome::加载失败:
      refuse(QStringLiteral("脚本入口加载失败：") + detail());
    case Outcome::缺少函数:
      refuse(QStringLiteral("脚本入口函数不存在，请联系脚本开发者修复。"));
    case Outcome::运行失败:
      refuse(QStringLiteral("脚本运行失败：") + detail());
    case Outcome::不是字典:
      refuse(QStringLiteral("脚本必须返回字典格式结果。"));
  }
  ScriptReturn returned;
  returned.value = reader.convert(outcome[1]);
  // Read after convert(), which is what fills it. A result that does not fit JSON is still
  // returned, with the reason beside it, rather than refused here.
  returned.fault = reader.fault();
  return returned;
}
