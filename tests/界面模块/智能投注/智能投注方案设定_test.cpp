#include "界面模块/智能投注/智能投注方案设定.h"

#include "common/后台任务.h"
#include "智能投注页面夹具.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace 智能投注方案设定_test {

using namespace 智能投注页面夹具;

// The 方案设定 tab's list and editor are made when the tab is first shown,
// and then show what was decided before: the stored schemes, the run lock.
// The list is made and filled in the turn of the click, the editor in the
// next, styled in the one after, and the two laid out and shown in the last.
TEST_F(SmartBettingPage, 方案设定在首次显示时建成并补上列表和锁定) {
  add_scheme(QStringLiteral("方案1"));
  SmartBettingModule& p = make();
  p.resize(1280, 653);
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  EXPECT_EQ(p.strategy_tab().list(), nullptr);
  EXPECT_EQ(p.strategy_tab().editor(), nullptr);
  add_scheme(QStringLiteral("方案2"));
  p.设置方案配置锁定(true);
  p.update_data();
  p.tabs()->setCurrentIndex(1);
  SchemeListPanel* list = p.strategy_tab().list();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->configuration_locked());
  // The editor is made a turn after the list; the two shown two turns later.
  EXPECT_EQ(p.strategy_tab().editor(), nullptr);
  EXPECT_FALSE(list->isVisible());
  time.推进(0);
  SchemeEditor* editor = p.strategy_tab().editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();
  EXPECT_TRUE(list->configuration_locked());
  EXPECT_TRUE(editor->auto_betting_locked());
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(editor->isVisible());
  // Laid out in the room the tab gives them.
  EXPECT_GE(list->width(), list->minimumSizeHint().width());
  EXPECT_GT(editor->width(), 0);
  // Shown again: the same parts.
  p.tabs()->setCurrentIndex(0);
  p.tabs()->setCurrentIndex(1);
  EXPECT_EQ(p.strategy_tab().list(), list);
  EXPECT_EQ(p.strategy_tab().editor(), editor);
}

// The editor made a turn after the list shows the scheme picked in the list
// and saves what it shows, a method panel made on demand included.
TEST_F(SmartBettingPage, 后建的编辑器显示并保存所选方案) {
  BettingScheme stored;
  stored.scheme_name = QStringLiteral("甲");
  stored.betting_method = QStringLiteral("斐波那契倍投");
  stored.betting_params = {{"mode", "fibonacci"}, {"start_index", 3}, {"maximum_index", 12}};
  stored.max_capital = Decimal(800);
  stored.max_capital_enabled = true;
  const QString id = store().create_scheme(stored);
  SmartBettingModule& p = make();
  p.resize(1280, 653);
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  SmartBettingStrategyTab& tab = strategy();
  SchemeEditor* editor = tab.editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; })) << table()->rowCount();
  tab.on_edit_requested(id);
  ASSERT_TRUE(editor->is_editing());
  EXPECT_EQ(editor->method_combo()->currentText(), QStringLiteral("斐波那契倍投"));
  auto* name = editor->findChild<QLineEdit*>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("甲"));
  EXPECT_TRUE(name->isVisible());
  name->setText(QStringLiteral("乙"));
  QPushButton* save = nullptr;
  for (auto* button : editor->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("保存")) save = button;
  }
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  const auto saved = store().get_scheme(id);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->scheme_name, QStringLiteral("乙"));
  EXPECT_EQ(saved->betting_method, QStringLiteral("斐波那契倍投"));
  EXPECT_EQ(saved->betting_params.value("start_index", 0), 3);
  EXPECT_EQ(saved->betting_params.value("maximum_index", 0), 12);
  EXPECT_EQ(saved->max_capital, Decimal(800));
  EXPECT_TRUE(saved->max_capital_enabled);
}

// The scheme folder is read off the GUI thread: while the read hangs the
// page answers events and keeps its rows; the rows come when it ends.
TEST_F(SmartBettingPage, 方案列表在读取未完成时页面照常响应) {
  auto held = std::make_shared<HeldSchemeRead>();
  held->hold = true;
  deps.list_schemes = held_read(held);
  add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  ASSERT_NE(strategy().list(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->read == 1; }));
  bool handled = false;
  QMetaObject::invokeMethod(
      &p, [&] { handled = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }));
  EXPECT_EQ(table()->rowCount(), 0);
  held->let_go();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; })) << table()->rowCount();
  EXPECT_EQ(table()->item(0, SchemeListPanel::_NAME_COL)->text(), QStringLiteral("甲"));
}

// A refresh read before the user's save brings the rows of before; they must
// not replace the saved name, nor the selection.
TEST_F(SmartBettingPage, 编辑前开始的方案刷新不覆盖编辑) {
  auto held = std::make_shared<HeldSchemeRead>();
  deps.list_schemes = held_read(held);
  const QString a = add_scheme(QStringLiteral("甲"));
  add_scheme(QStringLiteral("乙"));
  SmartBettingModule& p = make();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();
  held->hold = true;
  p.update_data();
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->read == 1; }));
  // Meanwhile the list keeps its rows.
  EXPECT_EQ(table()->rowCount(), 2);
  BettingScheme scheme = *store().get_scheme(a);
  scheme.scheme_name = QStringLiteral("改名");
  strategy().on_save(scheme);
  const auto shown = [&] {
    QStringList names;
    for (int row = 0; row < table()->rowCount(); ++row)
      names << table()->item(row, SchemeListPanel::_NAME_COL)->text();
    return names;
  };
  // At once, without waiting for any read.
  EXPECT_TRUE(shown().contains(QStringLiteral("改名"))) << shown().join(',').toStdString();
  EXPECT_EQ(strategy().list()->get_selected_scheme_id(), a);
  held->let_go();
  // The held read has ended and handed on what it would show.
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown().contains(QStringLiteral("改名"))) << shown().join(',').toStdString();
  EXPECT_FALSE(shown().contains(QStringLiteral("甲"))) << shown().join(',').toStdString();
  EXPECT_EQ(strategy().list()->get_selected_scheme_id(), a);
}

// Every edit made here shows at once while the scheme folder's reads hang,
// the page answers meanwhile, and the read begun after the edit confirms it.
TEST_F(SmartBettingPage, 编辑在读取未完成时立即显示并由读取确认) {
  auto held = std::make_shared<HeldSchemeRead>();
  deps.list_schemes = held_read(held);
  const QString a = add_scheme(QStringLiteral("甲"));
  const QString b = add_scheme(QStringLiteral("乙"));
  SmartBettingModule& p = make();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();
  held->hold = true;
  const auto shown = [&] {
    QStringList rows;
    for (int row = 0; row < table()->rowCount(); ++row)
      rows << table()->item(row, SchemeListPanel::_NAME_COL)->text();
    return rows;
  };
  const auto answers = [&] {
    bool handled = false;
    QMetaObject::invokeMethod(
        &p, [&] { handled = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return handled; });
  };
  strategy().on_enabled_changed(a, true);
  EXPECT_TRUE(store().get_scheme(a)->enabled);
  ASSERT_TRUE(answers());
  strategy().on_copy(b);
  EXPECT_EQ(shown(),
            (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("方案1")}));
  ASSERT_TRUE(answers());
  strategy().on_delete(a);
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("乙"), QStringLiteral("方案1")}));
  ASSERT_TRUE(answers());
  EXPECT_GE(held->read.load(), 1);
  held->let_go();
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("乙"), QStringLiteral("方案1")}));
  strategy().on_clear();
  EXPECT_TRUE(shown().isEmpty());
}

TEST_F(SmartBettingPage, 复制取最小未用编号并选中) {
  const std::vector<std::pair<QStringList, QString>> cases = {
      {{}, QStringLiteral("方案1")},
      {{QStringLiteral("方案1"), QStringLiteral("方案2"), QStringLiteral("方案3"),
        QStringLiteral("方案4")},
       QStringLiteral("方案5")},
      {{QStringLiteral("方案1"), QStringLiteral("方案3"), QStringLiteral("万位")},
       QStringLiteral("方案2")},
  };
  for (const auto& [existing, expected] : cases) {
    std::vector<BettingScheme> schemes;
    for (const QString& name : existing) {
      BettingScheme s;
      s.scheme_name = name;
      schemes.push_back(s);
    }
    EXPECT_EQ(SmartBettingStrategyTab::copy_name(schemes), expected);
  }
  QString first;
  for (int i = 1; i <= 4; ++i) {
    const QString id = add_scheme(QStringLiteral("方案%1").arg(i));
    if (i == 1) first = id;
  }
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  // A copy is asked for on a row the list shows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 4; })) << table()->rowCount();
  strategy().on_copy(first);
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("已复制方案，新方案名称：方案5")));
  const auto copies = store().list_schemes();
  ASSERT_EQ(copies.size(), 5U);
  const auto copy = std::find_if(copies.begin(), copies.end(), [](const auto& s) {
    return s.scheme_name == QStringLiteral("方案5");
  });
  ASSERT_NE(copy, copies.end());
  EXPECT_FALSE(copy->enabled);
  EXPECT_EQ(strategy().list()->get_selected_scheme_id(), copy->scheme_id);
}

TEST_F(SmartBettingPage, 删除和清空先询问) {
  const QString a = add_scheme(QStringLiteral("甲"));
  add_scheme(QStringLiteral("乙"));
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();
  dialogs->answer = false;
  strategy().on_delete(a);
  strategy().on_clear();
  EXPECT_EQ(dialogs->questions,
            (QStringList{QStringLiteral("删除方案"), QStringLiteral("清空方案")}));
  EXPECT_EQ(names().size(), 2);
  dialogs->answer = true;
  strategy().on_delete(a);
  EXPECT_EQ(names(), QStringList{QStringLiteral("乙")});
  EXPECT_EQ(table()->rowCount(), 1);
  strategy().on_clear();
  EXPECT_TRUE(names().isEmpty());
  EXPECT_EQ(table()->rowCount(), 0);
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("已删除方案")));
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("已清空全部方案，共删除 1 个")));
}

TEST_F(SmartBettingPage, 方案存储失败显示原因且列表不变) {
  const QString a = add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; })) << table()->rowCount();
  strategy().on_copy(QStringLiteral("不存在的方案"));
  ASSERT_FALSE(status.isEmpty());
  EXPECT_TRUE(status.last().at(0).toString().startsWith(QStringLiteral("复制方案失败：")))
      << status.last().at(0).toString().toStdString();
  EXPECT_EQ(names(), QStringList{QStringLiteral("甲")});

  // The folder turns into a file: writing fails, nothing leaves the handler.
  QDir(*deps.scheme_root).removeRecursively();
  {
    QFile blocker(*deps.scheme_root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  BettingScheme scheme;
  scheme.scheme_id = a;
  scheme.scheme_name = QStringLiteral("改名");
  strategy().on_save(scheme);
  EXPECT_TRUE(status.last().at(0).toString().startsWith(QStringLiteral("保存方案失败：")))
      << status.last().at(0).toString().toStdString();
  EXPECT_EQ(table()->rowCount(), 1);
  EXPECT_EQ(table()->item(0, SchemeListPanel::_NAME_COL)->text(), QStringLiteral("甲"));
}

TEST_F(SmartBettingPage, 保存启用与运行锁) {
  const QString a = add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  BettingScheme fresh;
  fresh.scheme_name = QStringLiteral("新方案");
  strategy().on_save(fresh);
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("方案「新方案」已保存")));
  ASSERT_EQ(names().size(), 2);
  const QString selected = strategy().list()->get_selected_scheme_id();
  EXPECT_EQ(store().get_scheme(selected)->scheme_name, QStringLiteral("新方案"));

  strategy().on_enabled_changed(a, true);
  EXPECT_TRUE(store().get_scheme(a)->enabled);
  EXPECT_EQ(store().get_scheme(a)->status, betting_scheme::SchemeStatus::Enabled);

  p.设置方案配置锁定(true);
  EXPECT_TRUE(strategy().list()->configuration_locked());
  EXPECT_TRUE(strategy().editor()->auto_betting_locked());
  strategy().on_enabled_changed(a, false);
  strategy().on_edit_requested(a);
  strategy().on_copy(a);
  strategy().on_delete(a);
  EXPECT_EQ(dialogs->warnings.size(), 4);
  EXPECT_EQ(dialogs->warnings.first(), QStringLiteral("方案设定已锁定"));
  EXPECT_TRUE(dialogs->questions.isEmpty());
  EXPECT_TRUE(store().get_scheme(a)->enabled);
  EXPECT_FALSE(strategy().editor()->is_editing());
  // A preview still works while locked.
  strategy().on_selected(a);
  EXPECT_EQ(strategy().editor()->current_scheme()->scheme_id, a);
  // The list refresh keeps the lock.
  p.刷新方案列表();
  EXPECT_TRUE(strategy().list()->configuration_locked());
  // A missing scheme: select, edit and cancel do nothing.
  p.设置方案配置锁定(false);
  strategy().on_selected(QStringLiteral("gone"));
  strategy().on_edit_requested(QStringLiteral("gone"));
  EXPECT_EQ(strategy().editor()->current_scheme()->scheme_id, a);
  EXPECT_FALSE(strategy().editor()->is_editing());
}

// Scheme files as an older or a later version left them: the list shows
// each status as stored and a run takes only the switched-on schemes that
// are enabled or saved; switching one in the list writes its new word and
// leaves the others' words as they were.
TEST_F(SmartBettingPage, 存储的状态字决定列表显示与运行所取方案) {
  struct Case {
    const char* id;
    bool enabled;
    const char* stored;  // null: no "status" member
    const char* shown;
    bool taken;
  };
  const Case cases[] = {
      {"a1", true, "已启用", "已启用", true},   {"a2", true, "已保存", "已启用", true},
      {"a3", true, "待配置", "已启用", false},  {"a4", true, "已归档", "已启用", false},
      {"a5", true, nullptr, "已启用", false},   {"a6", false, "已保存", "已暂停", false},
      {"a7", false, "待配置", "待配置", false}, {"a8", false, "已归档", "已归档", false}};
  const scheme_store::SchemeStore schemes = store();
  QDir().mkpath(schemes.root());
  const auto file_of = [&](const char* id) { return schemes.file_path(QString::fromUtf8(id)); };
  for (const Case& c : cases) {
    betting_scheme::json content = {{"scheme_id", c.id},
                                    {"scheme_name", c.id},
                                    {"created_at", "2026-01-01T00:00:00"},
                                    {"enabled", c.enabled}};
    if (c.stored != nullptr) content["status"] = c.stored;
    QFile file(file_of(c.id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(betting_scheme::json{{"content", content}}.dump()));
  }
  make();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == int(std::size(cases)); }));
  QStringList taken;
  for (int row = 0; row < int(std::size(cases)); ++row) {
    const Case& c = cases[row];
    EXPECT_EQ(table()->item(row, SchemeListPanel::_NAME_COL)->text(), c.id);
    EXPECT_EQ(table()->item(row, SchemeListPanel::_STATUS_COL)->text(), QString::fromUtf8(c.shown))
        << c.id;
    if (c.taken) taken << QString::fromUtf8(c.id);
  }
  QStringList read;
  for (const auto& scheme : strategy().enabled_schemes_read()()) read << scheme.scheme_id;
  EXPECT_EQ(read, taken);

  const auto stored_word = [&](const char* id) {
    QFile file(file_of(id));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return betting_scheme::json::parse(file.readAll().toStdString())["content"]["status"];
  };
  strategy().on_enabled_changed(QStringLiteral("a8"), true);
  strategy().on_enabled_changed(QStringLiteral("a4"), false);
  EXPECT_EQ(stored_word("a8"), "已启用");
  EXPECT_EQ(stored_word("a4"), "已暂停");
  read.clear();
  for (const auto& scheme : strategy().enabled_schemes_read()()) read << scheme.scheme_id;
  EXPECT_EQ(read, (QStringList{"a1", "a2", "a8"}));
}

TEST_F(SmartBettingPage, 计算器跳转无窗口时提示) {
  make();
  strategy().open_betting_calculator(QStringLiteral(" 普通倍投 "));
  ASSERT_EQ(dialogs->infos.size(), 1);
  EXPECT_EQ(
      dialogs->infos[0],
      QStringLiteral("需要先保存固定策略|请打开「实用工具 / 倍投计算器 / 普通倍投」，生成并保存策略"
                     "后，回到智能投注方案设定中点击「刷新策略」再选择。"));
}

// A top-level window that opens the calculator, as the main window does: its
// answer comes later, when the test gives it.
struct CalculatorWindow : QWidget, BettingCalculatorOpener {
  QStringList opened;
  std::function<void(bool)> answer;
  void 打开投注计算器(const QString& method, std::function<void(bool)> told) override {
    opened << method;
    answer = std::move(told);
  }
};

// The page speaks when the window's answer arrives, not before: the status
// when the calculator opened, the hint when it did not, nothing once the
// page is gone.
TEST_F(SmartBettingPage, 计算器跳转经窗口打开) {
  CalculatorWindow window;
  SmartBettingModule& p = make();
  p.setParent(&window);
  QSignalSpy status(&p, &BaseModule::status_changed);
  const QString jumped = QStringLiteral("已跳转到实用工具 / 倍投计算器 / 推波倍投");
  strategy().open_betting_calculator(QStringLiteral(" 推波倍投 "));
  EXPECT_EQ(window.opened, QStringList{QStringLiteral("推波倍投")});
  ASSERT_TRUE(window.answer);
  EXPECT_FALSE(statuses(status).contains(jumped));
  std::exchange(window.answer, {})(true);
  EXPECT_TRUE(statuses(status).contains(jumped));
  EXPECT_TRUE(dialogs->infos.isEmpty());

  strategy().open_betting_calculator(QStringLiteral("推波倍投"));
  ASSERT_TRUE(window.answer);
  EXPECT_TRUE(dialogs->infos.isEmpty());
  std::exchange(window.answer, {})(false);
  ASSERT_EQ(dialogs->infos.size(), 1);
  EXPECT_TRUE(dialogs->infos[0].startsWith(QStringLiteral("需要先保存固定策略|")));

  strategy().open_betting_calculator(QStringLiteral("推波倍投"));
  ASSERT_TRUE(window.answer);
  delete page;
  page = nullptr;
  std::exchange(window.answer, {})(false);
  EXPECT_EQ(dialogs->infos.size(), 1);
}

}  // namespace 智能投注方案设定_test
