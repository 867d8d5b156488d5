#include "platform/tool_programs.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

QStringList tool_program_candidates(tool_program program) {
#ifdef Q_OS_WIN
  return {program == tool_program::calculator ? QStringLiteral("calc.exe")
                                              : QStringLiteral("notepad.exe")};
#else
  if (program == tool_program::calculator) {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("xcalc")};
  }
  return {QStringLiteral("gedit"), QStringLiteral("nano")};
#endif
}

tool_launch start_tool_program(tool_program program) {
  const QStringList candidates = tool_program_candidates(program);
#ifdef Q_OS_WIN
  const QString chosen = candidates.front();
#else
  QString chosen;
  for (const QString& name : candidates) {
    chosen = QStandardPaths::findExecutable(name);
    if (!chosen.isEmpty()) {
      break;
    }
  }
  if (chosen.isEmpty()) {
    return {tool_launch::outcome::not_found, {}};
  }
#endif
  QProcess process;
  process.setProgram(chosen);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  if (!process.startDetached()) {
    return {tool_launch::outcome::failed, process.errorString()};
  }
  return {tool_launch::outcome::started, {}};
}

}  // namespace platform
