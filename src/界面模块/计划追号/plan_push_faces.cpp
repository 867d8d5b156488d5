/*
 * Runs each plan push question as a modal dialog on the stack and reduces the outcome to a plain
 * value, so callers block until the user answers. Anything but acceptance counts as no: false for
 * the confirmations, nullopt for the settings. The virtual methods let a caller's replacement
 * answer instead.
 */
#include "界面模块/计划追号/plan_push_faces.h"

#include "界面模块/通用组件/消息弹窗.h"

namespace plan_push_faces_cpp {

QString pf_t(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace plan_push_faces_cpp

using namespace plan_push_faces_cpp;

bool 计划群发对话框::确认发送(QWidget* parent, const SafeW发送确认内容& content) {
  SafeWSendConfirmDialog dialog(content, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool 计划群发对话框::确认恢复(QWidget* parent, const QString& target, int count, int overdue) {
  SafeWAutoResumeConfirmDialog dialog(target, count, overdue, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool 计划群发对话框::确认再次发送(QWidget* parent, const QString& question) {
  return show_styled_message(parent, pf_t("SafeW发送结果未知"), question, 消息类型::询问) ==
         QMessageBox::Yes;
}

std::optional<MassSendSettings> 计划群发对话框::编辑设置(QWidget* parent,
                                                         MassSendSettingsInput input) {
  MassSendSettingsDialog dialog(std::move(input), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.get_settings();
}

// The count is read after the dialog closes, however it was closed.
int 计划群发对话框::打开记录中心(QWidget* parent, MassSendRecordsDependencies dependencies) {
  MassSendRecordsDialog dialog(std::move(dependencies), parent);
  dialog.exec();
  return static_cast<int>(dialog.records().size());
}
