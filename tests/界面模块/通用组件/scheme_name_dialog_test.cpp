/*
 * Checks the dialog that asks for the name of a new scheme. Each case opens it with a default
 * name, edits the field and leaves by button or by Enter, then compares the dialog's result code
 * with the name it reports.
 */
#include "界面模块/通用组件/scheme_name_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace scheme_name_dialog_test {

QPushButton* 按钮(QDialog& dialog, const char* name) {
  return dialog.findChild<QPushButton*>(QString::fromUtf8(name));
}

TEST(SchemeNameDialog, 预填默认名称并全选) {
  SchemeNameDialog dialog(QStringLiteral("方案4"));
  auto* field = dialog.findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), QStringLiteral("方案4"));
  EXPECT_EQ(field->selectedText(), QStringLiteral("方案4"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("添加方案"));
  EXPECT_GE(dialog.minimumWidth(), 320);
  EXPECT_EQ(按钮(dialog, "primaryButton")->text(), QStringLiteral("确定"));
  EXPECT_EQ(按钮(dialog, "secondaryButton")->text(), QStringLiteral("取消"));
}

TEST(SchemeNameDialog, 确认与取消) {
  struct 用例 {
    const char* 输入;
    bool 回车;
    const char* 按下;  // nullptr: Enter in the field
    QDialog::DialogCode 结果;
    const char* 名称;
  };
  // The name is trimmed, so "  新方案  " becomes 新方案, and a name of blanks only falls back to the
  // default 方案4. Cancelling also reports the default, whatever was typed, so callers must look at
  // the result code to tell the two apart.
  const 用例 cases[] = {
      {"  新方案  ", false, "primaryButton", QDialog::Accepted, "新方案"},
      {"   ", false, "primaryButton", QDialog::Accepted, "方案4"},
      {"回车方案", true, nullptr, QDialog::Accepted, "回车方案"},
      {"不要了", false, "secondaryButton", QDialog::Rejected, "方案4"},
  };
  for (const auto& c : cases) {
    SchemeNameDialog dialog(QStringLiteral("方案4"));
    auto* field = dialog.findChild<QLineEdit*>();
    field->setText(QString::fromUtf8(c.输入));
    if (c.回车) {
      QTest::keyClick(field, Qt::Key_Return);
    } else {
      按钮(dialog, c.按下)->click();
    }
    EXPECT_EQ(dialog.result(), c.结果) << c.输入;
    EXPECT_EQ(dialog.get_scheme_name(), QString::fromUtf8(c.名称)) << c.输入;
  }
}

}  // namespace scheme_name_dialog_test
