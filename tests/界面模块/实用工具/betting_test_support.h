#pragma once

// A dialog presenter that answers the calculators' questions from a script
// and records what was asked, so tests never open a nested event loop.

#include "界面模块/实用工具/betting_common_mixin.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace betting_test_support {

struct AskedMessage {
  QString title;
  QString text;
  消息类型 kind;
};

struct ShownDialog {
  QString object_name;
  QString window_title;
  QString heading;
  QString text;
  QSize size;
};

struct Script {
  std::deque<QMessageBox::StandardButton> answers;  // message boxes; Ok when empty
  std::deque<std::optional<QString>> inputs;        // text inputs; cancelled when empty
  std::vector<AskedMessage> messages;
  std::vector<QString> prompts;
  std::vector<ShownDialog> dialogs;
};

class ScriptedPresenter : public BettingDialogPresenter {
 public:
  explicit ScriptedPresenter(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

  QMessageBox::StandardButton message(QWidget*, const QString& title, const QString& text,
                                      消息类型 kind,
                                      std::optional<QMessageBox::StandardButtons>) override {
    m_script->messages.push_back({title, text, kind});
    if (m_script->answers.empty()) {
      return QMessageBox::Ok;
    }
    const auto answer = m_script->answers.front();
    m_script->answers.pop_front();
    return answer;
  }

  std::optional<QString> text_input(QWidget*, const QString& title, const QString& prompt,
                                    const QString& text) override {
    m_script->prompts.push_back(title + u'|' + prompt + u'|' + text);
    if (m_script->inputs.empty()) {
      return std::nullopt;
    }
    auto answer = m_script->inputs.front();
    m_script->inputs.pop_front();
    return answer;
  }

  void run_dialog(QDialog& dialog) override {
    ShownDialog shown{dialog.objectName(), dialog.windowTitle(), {}, {}, dialog.size()};
    if (auto* heading = dialog.findChild<QLabel*>()) {
      shown.heading = heading->text();
    }
    if (auto* viewer = dialog.findChild<QPlainTextEdit*>()) {
      shown.text = viewer->toPlainText();
    }
    m_script->dialogs.push_back(shown);
  }

 private:
  std::shared_ptr<Script> m_script;
};

// Installs a scripted presenter on the frame and returns its script.
inline std::shared_ptr<Script> script_dialogs(UtilityBettingCommonMixin& common) {
  auto script = std::make_shared<Script>();
  common.set_dialog_presenter(std::make_unique<ScriptedPresenter>(script));
  return script;
}

// A new calculator tab's panels are shown a turn after another.
inline bool 计算器面板都已出现(QWidget* tab) {
  const auto panels = tab->findChildren<QFrame*>("calculatorPanel");
  return panels.size() >= 2 && std::all_of(panels.begin(), panels.end(),
                                           [](QFrame* panel) { return panel->isVisible(); });
}

}  // namespace betting_test_support
