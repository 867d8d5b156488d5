/*
 * Sets up a parentless scheme editor on a fresh strategies folder and lets tests reach its
 * controls by the text a user sees. A test normally loads a changed sample scheme, enters edit
 * mode, and then works on widgets found through the grid layouts or by their own text. Summary
 * checks wait on the event loop, so the text may arrive after the edit that caused it. A lookup
 * that finds nothing returns null, which callers dereference unchecked, so a renamed caption has
 * to be renamed in the tests as well.
 */
#pragma once

// The scheme editor on its own, its warnings recorded, and the lookups its
// tests find the editor's controls by.
#include "界面模块/智能投注/scheme_editor.h"

#include "support/test_runtime.h"
#include "数据模块/betting_strategy_store.h"
#include "界面模块/主题配置.h"
#include "界面模块/智能投注/智能投注样式.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsEffect>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace scheme_editor_test {

using betting_scheme::BettingScheme;
using json = nlohmann::ordered_json;

struct Warning {
  QString title;
  QString text;
};

// Writes to a list it doesn't own; the list must outlive the editor that holds this object.
class RecordingDialogs : public SchemeEditorDialogs {
 public:
  explicit RecordingDialogs(std::vector<Warning>* log) : m_log(log) {}
  void warn(QWidget*, const QString& title, const QString& text) override {
    m_log->push_back({title, text});
  }

 private:
  std::vector<Warning>* m_log;
};

// A one-star scheme with the amount mode left at its default; tests override the fields they are
// about.
inline BettingScheme sample_scheme() {
  BettingScheme s;
  s.scheme_id = QStringLiteral("s1");
  s.scheme_name = QStringLiteral("万位5码");
  s.source_plan_id = QStringLiteral("P1");
  s.lottery_code = QStringLiteral("trx_ffc");
  s.play_name = QStringLiteral("万位定位胆");
  s.star_level = 1;
  s.bet_count = 5;
  s.odds_prize = Decimal::parse("19.8");
  return s;
}

class SchemeEditorTest : public ::testing::Test {
 protected:
  SchemeEditorTest()
      : root(test_runtime::fresh_dir(QStringLiteral("strategies"))), editor(nullptr, root) {
    editor.set_dialogs(std::make_unique<RecordingDialogs>(&warnings));
    editor.resize(900, 760);
  }

  // Finds the widget to the right of a caption by walking the grid layouts under scope. The first
  // match with an occupied neighbour cell decides: if that widget isn't a T, the result is null
  // and the search ends.
  template <class T>
  T* beside(QWidget* scope, const char* caption) {
    for (QGridLayout* grid : scope->findChildren<QGridLayout*>()) {
      for (int i = 0; i < grid->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
        // A radio button or check box can be the caption too, as 自定义金额 is for the spin box next to
        // it. Spacers and nested layouts have no widget and read as empty text.
        auto* box = qobject_cast<QAbstractButton*>(grid->itemAt(i)->widget());
        const QString text = label ? label->text() : box ? box->text() : QString();
        if (text != QString::fromUtf8(caption)) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        // Adding the span skips the caption's full width: one at column 0 spanning 2 columns has
        // its control at column 2.
        if (QLayoutItem* item = grid->itemAtPosition(row, column + columns)) {
          return qobject_cast<T*>(item->widget());
        }
      }
    }
    return nullptr;
  }
  template <class T>
  T* field(const char* caption) {
    return beside<T>(&editor, caption);
  }
  // A control of the parameter panel on show.
  template <class T>
  T* panel(const char* caption) {
    // Searching the current page alone keeps an equal caption on a hidden panel from being picked.
    return beside<T>(stack()->currentWidget(), caption);
  }
  QStackedWidget* stack() const {
    for (auto* s : editor.findChildren<QStackedWidget*>()) {
      // The parameter stack is recognised by its nine pages. Adding or removing a panel means
      // changing this number, or panel() would be working on a null stack.
      if (s->count() == 9) return s;
    }
    return nullptr;
  }
  template <class T>
  T* named(const char* text) const {
    for (T* w : editor.findChildren<T*>()) {
      if (w->text() == QString::fromUtf8(text)) return w;
    }
    return nullptr;
  }
  QLabel* summary() const { return editor.findChild<QLabel*>(QStringLiteral("summaryText")); }
  QLabel* banner() const { return editor.findChild<QLabel*>(QStringLiteral("modeBanner")); }
  bool summary_becomes(const QString& text) const {
    const bool reached = QTest::qWaitFor([&] { return summary()->text() == text; }, 10000);
    // Compared again after the wait, so that a timeout reports the text actually shown.
    EXPECT_EQ(summary()->text(), text);
    return reached;
  }
  bool summary_contains(const QString& part) const {
    const bool reached = QTest::qWaitFor([&] { return summary()->text().contains(part); }, 10000);
    EXPECT_TRUE(reached) << summary()->text().toStdString();
    return reached;
  }
  void load_and_edit(const BettingScheme& scheme) {
    editor.load_scheme(scheme);
    editor.enter_edit_mode();
  }

  // The order of these members matters: root is ready before the editor that is built from it, and
  // warnings is destroyed after the editor whose dialogs point to it.
  QString root;
  std::vector<Warning> warnings;
  SchemeEditor editor;
};

}  // namespace scheme_editor_test
