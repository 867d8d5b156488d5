/*
 * Checks the window that shows queued tasks, execution records, cached candidate reports, the
 * prediction archive and the task now running. The fixture keeps a cache and an archive in a
 * scratch directory under a fixed clock; tests seed them, open the window and read its cards as
 * text. Cards show what the last read found and change only after another one, which the tests
 * follow through a refresh counter. The row for the running task follows the cache without such a
 * read. Further tests open the report window from a cached entry and this window from the
 * recommendation window.
 */
#include "界面模块/指标分析/对话框/VelquaAI后台详情窗口.h"

#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "界面模块/指标分析/对话框/VelquaAI候选报告详情窗口.h"
#include "界面模块/指标分析/对话框/VelquaAI推荐详情窗口.h"
#include "界面模块/指标分析/对话框/VelquaAI详情窗口测试工具.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace VelquaAI后台详情窗口测试_文件 {

using json = nlohmann::ordered_json;
using namespace 详情窗口测试;

// The ideographic space U+3000 that separates the fields of a line.
const QString 空格 = QString(QChar(0x3000));

// A fixed clock, so record times, report ages and archive order are known.
class 固定时钟 {
 public:
  // The callback holds this object's address, so it must stay where it was built. m_now is
  // declared before m_clock and therefore has its value before the clock can read it.
  固定时钟() : m_clock([this] { return QDateTime::fromSecsSinceEpoch(m_now, Qt::UTC); }) {}
  void 前进(qint64 s) { m_now += s; }
  qint64 现在() const { return m_now; }

 private:
  qint64 m_now = 1'750'000'000;
  时钟::测试时钟 m_clock;
};

VelquaAI后台任务 任务(const QString& 类型, const QString& 彩种, int 优先级, double 创建时间) {
  VelquaAI后台任务 t;
  t.任务类型 = 类型;
  t.彩种代码 = 彩种;
  t.玩法标识 = 彩种.isEmpty() ? QString() : QStringLiteral("二星|十个|频率K线|直选");
  // The creation time keeps keys apart for tasks of equal lottery, play and type. QString::number
  // writes a double with six significant digits, so keep the times small: 100 and 101 differ,
  // 1750000001 and 1750000002 would not.
  t.任务键 = 生成后台任务键(彩种, t.玩法标识, 类型) + QString::number(创建时间);
  t.后台优先级 = 优先级;
  t.最新期号 = QStringLiteral("202406010001");
  t.创建时间 = 创建时间;
  return t;
}

// The prompt always reads as completed, whatever the status. No time is set here; the record card
// shows the clock's time at the moment the result was recorded.
VelquaAI后台任务执行结果 执行结果(const QString& 类型, const QString& 状态, double 耗时,
                                  json 详情 = json::object()) {
  VelquaAI后台任务执行结果 r;
  r.任务类型 = 类型;
  r.状态 = 状态;
  r.用户提示 = QStringLiteral("VelquaAI%1完成").arg(类型);
  r.最新期号 = QStringLiteral("202406010002");
  r.耗时秒 = 耗时;
  r.详情 = std::move(详情);
  return r;
}

// Builds a record through the archive's own factory and then replaces its outcomes. In the map
// true is a hit, false a miss and nullopt a length still pending. The period of 4 gives a
// theoretical rate of 25.0%, and the score 72.6 is displayed as 73.
VelquaAI预测记录 预测(const QString& 期号, const QString& 名称, VelquaAI预测记录::结果映射 结果) {
  VelquaAI预测记录 r = VelquaAI预测成绩档案::创建预测记录({
      .彩种代码 = QStringLiteral("trx_ffc"),
      .彩种名称 = 名称,
      .玩法标识 = QStringLiteral("二星|十个|频率K线|直选"),
      .最新期号 = 期号,
      .推荐图表标签 = 3,
      .推荐目标 = QStringLiteral("3路"),
      .位置名称 = QStringLiteral("十位"),
      .走势名称 = QStringLiteral("012路"),
      .综合评分 = 72.6,
      .风险等级 = QStringLiteral("中"),
      .理论周期 = 4.0,
      .当前遗漏 = 2.0,
      .注数 = 4,
      .命中判断口径 = QStringLiteral("遗漏"),
  });
  r.命中结果映射 = std::move(结果);
  return r;
}

class 后台详情窗口 : public ::testing::Test {
 protected:
  后台详情窗口()
      : m_dir(test_runtime::fresh_dir(QStringLiteral("后台详情"))),
        m_cache(配置(m_dir)),
        m_archive(m_dir + QStringLiteral("/ai_prediction_records")) {}

  // Static because it runs in the constructor's initialiser list. Both cache directories lie under
  // the test's own directory, so no test sees another's files.
  static VelquaAI运行缓存配置 配置(const QString& dir) {
    VelquaAI运行缓存配置 c;
    c.磁盘缓存目录 = dir + QStringLiteral("/ai_backtest_cache");
    c.候选报告缓存目录 = dir + QStringLiteral("/ai_candidate_report_cache");
    return c;
  }

  // A dialog on this test's sources, its first read on screen.
  std::unique_ptr<VelquaAI后台详情窗口> 打开() {
    auto w = std::make_unique<VelquaAI后台详情窗口>(nullptr, &m_cache, &m_archive);
    // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
    // value. Later checks would then fail on an unfilled window.
    EXPECT_TRUE(等待([&] { return w->已显示刷新次数() == 1; }));
    return w;
  }

  void 按下并等待(VelquaAI后台详情窗口& w, QPushButton* button) {
    // The count is taken before the click, so an earlier refresh cannot satisfy the wait. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    const int before = w.已显示刷新次数();
    button->click();
    ASSERT_TRUE(等待([&] { return w.已显示刷新次数() > before; }));
  }

  // Lottery, play, version, draw and history length go into the key, not into the report. The card
  // takes them from there, for example 3000 as 历史：3000期.
  void 写入报告(const QString& 期号, const json& report) {
    m_cache.写入候选报告(VelquaAI运行缓存器::生成候选报告缓存键(
                             QStringLiteral("trx_ffc"), QStringLiteral("二星|十个|频率K线|直选"),
                             QStringLiteral("V2.1候选"), 期号, 3000),
                         report);
  }

  // A report file with a creation time only: no key, no report.
  void 写入无键报告文件() {
    // Nothing may have been cached yet, so the directory may not exist.
    QDir().mkpath(m_dir + "/ai_candidate_report_cache");
    QFile file(m_dir + "/ai_candidate_report_cache/bare.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes {"创建时间": 1750000000} when the clock has not been moved, so the file is fresh by the
    // test's own clock.
    file.write(QByteArray::number(m_clock.现在()).prepend("{\"创建时间\": ").append("}"));
  }

  // Declaration order matters: the clock is built before the cache and the archive, and m_dir must
  // precede both because their initialisers read it.
  固定时钟 m_clock;
  QString m_dir;
  VelquaAI运行缓存器 m_cache;
  VelquaAI预测成绩档案 m_archive;
};

TEST_F(后台详情窗口, 空缓存和空档案各卡显示暂无说明) {
  const auto w = 打开();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("VelquaAI后台结果"));
  EXPECT_TRUE(w->isModal());
  EXPECT_EQ(w->size(), QSize(880, 640));
  EXPECT_EQ(卡片标题(*w), (QStringList{"1. 后台总览", "2. 预测成绩档案", "3. 待处理任务",
                                       "4. 最近执行记录", "5. V2.1候选报告缓存"}));
  EXPECT_EQ(卡片文字(*w, "1. 后台总览").front(),
            "待处理任务：0 项" + 空格 + "最近执行记录：0 条" + 空格 + "V2.1候选报告缓存：0 份");
  const QStringList archive = 卡片文字(*w, "2. 预测成绩档案");
  ASSERT_EQ(archive.size(), 1);
  EXPECT_TRUE(archive[0].startsWith("暂无预测成绩档案。"));
  EXPECT_EQ(卡片文字(*w, "3. 待处理任务"), QStringList{"当前没有等待执行的VelquaAI后台任务。"});
  EXPECT_EQ(卡片文字(*w, "4. 最近执行记录"), QStringList{"暂无后台执行记录。"});
  const QStringList reports = 卡片文字(*w, "5. V2.1候选报告缓存");
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].startsWith("暂无 V2.1 候选报告缓存。"));
}

TEST_F(后台详情窗口, 各卡按约定写出种子数据) {
  // Added with priority 4 first and 2 second, so the card can only list 完整回测 first by sorting on
  // priority.
  m_cache.后台任务队列().添加任务(
      任务(QStringLiteral("轻量评估"), QStringLiteral("trx_ffc"), 4, 2));
  m_cache.后台任务队列().添加任务(任务(QStringLiteral("完整回测"), QString(), 2, 1));
  // The details mix listed keys in another order, an unlisted one (图组数量) and an empty value. The
  // record line must keep four of them, in its own order.
  m_cache.记录后台任务执行结果(执行结果(QStringLiteral("权重候选优化"), QStringLiteral("已完成"),
                                        1.23456,
                                        json{{"原因", "缺少趋势刷新快照"},
                                             {"图组数量", 9},
                                             {"回测缓存状态", "命中"},
                                             {"真实成绩综合状态", ""},
                                             {"推荐候选名称", "V2.1候选C"},
                                             {"预测成绩结算", "更新2条"}}));
  // One length is settled and two are pending, which makes the record partly settled.
  m_archive.登记预测(预测(QStringLiteral("202406010001"), QStringLiteral("波场分分彩"),
                          {{"1", true}, {"3", std::nullopt}, {"5", std::nullopt}}));
  // Puts the second prediction and the report 60 s after the first prediction and the execution
  // record, so that newest first is well defined.
  m_clock.前进(60);
  m_archive.登记预测(
      预测(QStringLiteral("202406010002"), QString(), {{"1", false}, {"3", false}, {"5", true}}));
  写入报告(QStringLiteral("202406010002"),
           json{{"状态", "已完成"}, {"验证优胜候选名称", ""}, {"结论", "本轮无需调整。"}});

  const auto w = 打开();
  EXPECT_EQ(卡片文字(*w, "1. 后台总览").front(),
            "待处理任务：2 项" + 空格 + "最近执行记录：1 条" + 空格 + "V2.1候选报告缓存：1 份");

  const QStringList archive = 卡片文字(*w, "2. 预测成绩档案");
  ASSERT_GE(archive.size(), 6);
  EXPECT_EQ(archive[0], "总预测：2 条" + 空格 + "待结算：0 条" + 空格 + "部分结算：1 条" + 空格 +
                            "已结算：1 条");
  // Pending lengths are left out of the totals. One draw has a hit and a miss, 1/2; three draws
  // have only the second record's miss, 0/1; five draws only its hit, 1/1.
  EXPECT_EQ(archive[1],
            "真实命中率：1期 1/2（50.0%）" + 空格 + "3期 0/1（0.0%）" + 空格 + "5期 1/1（100.0%）");
  EXPECT_TRUE(archive[2].startsWith("真实成绩评估：")) << archive[2].toStdString();
  // The theoretical rate is 1/4 from the period of 4, so the excess is 50.0% - 25.0% = 25.0%.
  EXPECT_TRUE(archive[3].startsWith("1期基准对比：真实 1/2（50.0%）" + 空格 + "理论 25.0%" + 空格 +
                                    "超额 25.0%" + 空格 + "状态："))
      << archive[3].toStdString();
  EXPECT_TRUE(archive[6].startsWith("评估结论：")) << archive[6].toStdString();
  // Newest first; a record without a lottery name shows its code.
  EXPECT_EQ(archive[7], "1. [已结算] trx_ffc" + 空格 + "期号：202406010002" + 空格 + "推荐：3路" +
                            空格 + "评分：73" + 空格 + "1期未中" + 空格 + "3期未中" + 空格 +
                            "5期中");
  EXPECT_EQ(archive[8], "2. [部分结算] 波场分分彩" + 空格 + "期号：202406010001" + 空格 +
                            "推荐：3路" + 空格 + "评分：73" + 空格 + "1期中" + 空格 + "3期待" +
                            空格 + "5期待");

  // Queue order: priority first; an empty code and play show "--".
  EXPECT_EQ(卡片文字(*w, "3. 待处理任务"),
            (QStringList{"1. 完整回测" + 空格 + "彩种：--" + 空格 + "期号：202406010001" + 空格 +
                             "优先级：2" + 空格 + "玩法：--",
                         "2. 轻量评估" + 空格 + "彩种：trx_ffc" + 空格 + "期号：202406010001" +
                             空格 + "优先级：4" + 空格 + "玩法：二星|十个|频率K线|直选"}));

  // The execution was recorded before the clock moved on, hence 60 s back from now.
  const QString 记录时间 = 时钟::格式化(QDateTime::fromSecsSinceEpoch(m_clock.现在() - 60));
  EXPECT_EQ(卡片文字(*w, "4. 最近执行记录"),
            QStringList{"1. [已完成] 权重候选优化" + 空格 + "期号：202406010002" + 空格 +
                        "耗时：1.235秒" + 空格 + "时间：" + 记录时间 +
                        "\nVelquaAI权重候选优化完成"
                        "\n回测缓存状态：命中；预测成绩结算：更新2条；推荐候选名称：V2.1候选C；"
                        "原因：缺少趋势刷新快照"});

  // The report was written after the step, so it carries the current time. The empty winner name
  // is treated like a missing one and shows "--".
  EXPECT_EQ(卡片文字(*w, "5. V2.1候选报告缓存"),
            QStringList{"1. 状态：已完成" + 空格 + "彩种：trx_ffc" + 空格 + "期号：202406010002" +
                        空格 + "历史：3000期" + 空格 + "时间：" +
                        时钟::格式化(QDateTime::fromSecsSinceEpoch(m_clock.现在())) +
                        "\n验证优胜：--" + 空格 + "推荐候选：暂无" + "\n真实成绩：样本未评估" +
                        空格 + "有效样本：0" + "\n验收建议：--" + "\n结论：本轮无需调整。"});
}

TEST(后台详情文本, 详情摘要按固定键序且只写非空值) {
  struct 用例 {
    json 详情;
    QString 期望;
  };
  // Anything but an object gives an empty text, as do objects with only unlisted keys. Null and
  // empty values are skipped without leaving a separator, and the number 3 is written as text. The
  // long case lists its keys out of order to show that the output order is fixed.
  const 用例 cases[] = {
      {json::object(), ""},
      {json::array({1, 2}), ""},
      {json{{"趋势耗时秒", 0.5}, {"图组数量", 9}}, ""},
      {json{{"原因", "缺少趋势刷新快照"}}, "原因：缺少趋势刷新快照"},
      {json{{"验证优胜候选名称", "B"},
            {"推荐候选名称", "A"},
            {"候选验收建议", "继续观察"},
            {"真实成绩综合状态", "接近理论"},
            {"权重优化状态", "已完成"},
            {"候选报告缓存状态", "写入"},
            {"预测成绩结算", "更新1条"},
            {"回测缓存状态", "命中"}},
       "回测缓存状态：命中；预测成绩结算：更新1条；候选报告缓存状态：写入；权重优化状态：已完成；"
       "真实成绩综合状态：接近理论；候选验收建议：继续观察；推荐候选名称：A；验证优胜候选名称：B"},
      {json{{"回测缓存状态", ""}, {"原因", nullptr}, {"推荐候选名称", "A"}}, "推荐候选名称：A"},
      {json{{"预测成绩结算", 3}}, "预测成绩结算：3"},
  };
  for (const auto& c : cases) EXPECT_EQ(后台详情::_整理详情摘要(c.详情), c.期望) << c.详情.dump();
}

TEST(后台详情文本, 时间戳为零或负数显示占位且秒向下取整) {
  EXPECT_EQ(格式化时间戳(0), "--");
  EXPECT_EQ(格式化时间戳(-5), "--");
  // The fraction is dropped, not rounded: .9 still shows the same second, and only a whole second
  // more changes the text.
  EXPECT_EQ(格式化时间戳(1'750'000'000.9), 格式化时间戳(1'750'000'000));
  EXPECT_NE(格式化时间戳(1'750'000'001), 格式化时间戳(1'750'000'000));
  EXPECT_EQ(格式化时间戳(1'750'000'000).size(), 19);
}

TEST_F(后台详情窗口, 多于二十条只显示前二十条) {
  // Priorities are equal and creation times rise from 100 to 124, so the queue runs oldest first
  // and the card ends with task 19.
  for (int i = 0; i < 25; ++i)
    m_cache.后台任务队列().添加任务(
        任务(QStringLiteral("轻量评估%1").arg(i), QStringLiteral("trx_ffc"), 4, 100 + i));
  // Records come newest first, so twenty lines run from task 29 down to task 10.
  for (int i = 0; i < 30; ++i)
    m_cache.记录后台任务执行结果(
        执行结果(QStringLiteral("任务%1").arg(i), QStringLiteral("已完成"), 0.1));
  const auto w = 打开();
  const QStringList tasks = 卡片文字(*w, "3. 待处理任务");
  ASSERT_EQ(tasks.size(), 20);
  EXPECT_TRUE(tasks.front().startsWith("1. 轻量评估0" + 空格));
  EXPECT_TRUE(tasks.back().startsWith("20. 轻量评估19" + 空格));
  const QStringList records = 卡片文字(*w, "4. 最近执行记录");
  ASSERT_EQ(records.size(), 20);
  EXPECT_TRUE(records.front().startsWith("1. [已完成] 任务29" + 空格));
  EXPECT_TRUE(records.back().startsWith("20. [已完成] 任务10" + 空格));
  // The overview counts everything that was read, 25 and 30, not the twenty lines shown.
  EXPECT_EQ(卡片文字(*w, "1. 后台总览").front(),
            "待处理任务：25 项" + 空格 + "最近执行记录：30 条" + 空格 + "V2.1候选报告缓存：0 份");
}

TEST_F(后台详情窗口, 刷新读到打开后的新任务) {
  const auto w = 打开();
  m_cache.后台任务队列().添加任务(
      任务(QStringLiteral("完整回测"), QStringLiteral("trx_ffc"), 2, 1));
  // The task is in the queue already, but the card still shows the first read until the button
  // starts another.
  EXPECT_EQ(卡片文字(*w, "3. 待处理任务"), QStringList{"当前没有等待执行的VelquaAI后台任务。"});
  按下并等待(*w, w->刷新按钮());
  const QStringList tasks = 卡片文字(*w, "3. 待处理任务");
  ASSERT_EQ(tasks.size(), 1);
  EXPECT_TRUE(tasks[0].startsWith("1. 完整回测"));
}

TEST_F(后台详情窗口, 清理记录只清空执行记录不动报告文件和任务) {
  m_cache.后台任务队列().添加任务(
      任务(QStringLiteral("完整回测"), QStringLiteral("trx_ffc"), 2, 1));
  m_cache.记录后台任务执行结果(执行结果(QStringLiteral("轻量评估"), QStringLiteral("失败"), 0.2));
  写入报告(QStringLiteral("202406010002"), json{{"状态", "已完成"}});
  const auto w = 打开();
  // Both cards are kept from before the click, so that the comparison afterwards covers their
  // whole text.
  const QStringList tasks = 卡片文字(*w, "3. 待处理任务");
  const QStringList reports = 卡片文字(*w, "5. V2.1候选报告缓存");
  ASSERT_EQ(卡片文字(*w, "4. 最近执行记录").size(), 1);

  按下并等待(*w, w->清理记录按钮());
  EXPECT_EQ(卡片文字(*w, "4. 最近执行记录"), QStringList{"暂无后台执行记录。"});
  EXPECT_TRUE(m_cache.读取后台任务执行记录列表().empty());
  EXPECT_EQ(卡片文字(*w, "3. 待处理任务"), tasks);
  EXPECT_EQ(卡片文字(*w, "5. V2.1候选报告缓存"), reports);
  // Checked in the cache and on disk, as the window alone could still be showing an earlier read.
  EXPECT_EQ(m_cache.读取候选报告缓存摘要列表().size(), 1u);
  EXPECT_EQ(QDir(m_dir + "/ai_candidate_report_cache").entryList({"*.json"}).size(), 1);
}

TEST_F(后台详情窗口, 缺少的摘要键显示占位) {
  写入无键报告文件();
  const auto w = 打开();
  const QStringList rows = 卡片文字(*w, "5. V2.1候选报告缓存");
  ASSERT_EQ(rows.size(), 1);
  // Without a key the status and lottery come out blank, the draw as "--" and the history length
  // as 0. The line is still listed and not dropped.
  EXPECT_TRUE(rows[0].startsWith("1. 状态：" + 空格 + "彩种：" + 空格 + "期号：--" + 空格 +
                                 "历史：0期" + 空格 + "时间："))
      << rows[0].toStdString();
  EXPECT_TRUE(rows[0].endsWith("\n验证优胜：--" + 空格 + "推荐候选：暂无" +
                               "\n真实成绩：样本未评估" + 空格 + "有效样本：0" +
                               "\n验收建议：--\n结论：--"))
      << rows[0].toStdString();
}

// Finds the buttons by their caption, with i counting from 0. Past the last one it returns null,
// so callers assert on the result before they click.
QPushButton* 查看详情按钮(const QWidget& w, int i) {
  QList<QPushButton*> found;
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("查看详情")) found << b;
  return i < found.size() ? found[i] : nullptr;
}

TEST_F(后台详情窗口, 查看详情以完整报告打开候选报告窗口) {
  写入报告(QStringLiteral("202406010001"),
           json{{"状态", "样本不足"}, {"回测模式", "未执行"}, {"结论", "有效历史只有 26 期"}});
  const auto w = 打开();
  QPushButton* open = 查看详情按钮(*w, 0);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->cursor().shape(), Qt::PointingHandCursor);
  // The opened window is inspected in the second callback, while it is still on screen.
  查看模态窗口(
      [&] { open->click(); },
      [&](QWidget* modal) {
        auto* report = qobject_cast<VelquaAI候选报告详情窗口*>(modal);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->parentWidget(), w.get());
        // 回测模式 was written with the report, while the draw number was only part of the cache key.
        // Finding each in its place shows that report and summary were both handed over.
        EXPECT_EQ(report->报告().value("回测模式", ""), "未执行");
        EXPECT_EQ(report->摘要().value("最新期号", ""), "202406010001");
        EXPECT_TRUE(卡片文字(*report, "1. 报告结论").front().startsWith("状态：样本不足" + 空格));
      });
}

TEST_F(后台详情窗口, 摘要没有完整报告时以整个摘要为报告) {
  写入无键报告文件();
  const auto w = 打开();
  QPushButton* open = 查看详情按钮(*w, 0);
  ASSERT_NE(open, nullptr);
  查看模态窗口([&] { open->click(); },
               [&](QWidget* modal) {
                 auto* report = qobject_cast<VelquaAI候选报告详情窗口*>(modal);
                 ASSERT_NE(report, nullptr);
                 // The file holds no report of its own, so the summary stands in for it, including
                 // the "--" filled in for the missing draw number.
                 EXPECT_EQ(report->报告(), report->摘要());
                 EXPECT_EQ(report->报告().value("最新期号", ""), "--");
               });
}

VelquaAI运行中后台任务 运行中优化() {
  VelquaAI运行中后台任务 t;
  t.任务键 = QStringLiteral("trx_ffc|权重候选优化");
  t.任务类型 = QStringLiteral("权重候选优化");
  t.彩种代码 = QStringLiteral("trx_ffc");
  t.最新期号 = QStringLiteral("202406010002");
  return t;
}

TEST_F(后台详情窗口, 运行中任务的进度显示在卡片上方并随任务结束消失) {
  const auto w = 打开();
  EXPECT_TRUE(w->运行中任务行()->isHidden());
  const QString head =
      "正在执行：权重候选优化" + 空格 + "彩种：trx_ffc" + 空格 + "期号：202406010002";

  // The window was opened with nothing running, so the row has to appear without a refresh. The
  // returned id ties the later progress and end calls to this task.
  const quint64 id = m_cache.登记运行中后台任务(运行中优化(), 取消令牌());
  ASSERT_TRUE(等待([&] { return !w->运行中任务行()->isHidden(); }));
  EXPECT_EQ(显示文字(*w->运行中任务说明()), head + "\n正在重算当前图组…");
  EXPECT_EQ(w->运行中任务进度条()->maximum(), 0);  // no count yet: busy
  EXPECT_TRUE(w->取消执行按钮()->isEnabled());

  m_cache.更新运行中后台任务进度(id, 120, 300,
                                 QStringLiteral("VelquaAI权重候选优化：已回测120/300个截止点"));
  ASSERT_TRUE(等待([&] { return w->运行中任务进度条()->value() == 120; }));
  EXPECT_EQ(w->运行中任务进度条()->maximum(), 300);
  // The percentage is added by the window to the message: 120/300 = 40%.
  EXPECT_EQ(显示文字(*w->运行中任务说明()),
            head + "\nVelquaAI权重候选优化：已回测120/300个截止点（40%）");
  // The cards are what the last read saw; the row does not rebuild them.
  EXPECT_EQ(w->已显示刷新次数(), 1);

  m_cache.结束运行中后台任务(id);
  EXPECT_TRUE(等待([&] { return w->运行中任务行()->isHidden(); }));
}

TEST_F(后台详情窗口, 取消执行按钮只停止运行中任务并显示正在取消) {
  // The test keeps the token it registers with the cache, so a click on the button can be observed
  // from the task's side.
  const 取消令牌 stop;
  const quint64 id = m_cache.登记运行中后台任务(运行中优化(), stop);
  m_cache.更新运行中后台任务进度(id, 10, 300, QStringLiteral("已回测10/300个截止点"));
  const auto w = 打开();
  // The task was registered before the window opened, so its row is already visible once the first
  // read is shown.
  ASSERT_FALSE(w->运行中任务行()->isHidden());
  w->取消执行按钮()->click();
  EXPECT_TRUE(stop.已取消());
  // Cancelling is only a request: the task stays registered, with the button disabled against a
  // second click, until 结束运行中后台任务 is called.
  EXPECT_TRUE(m_cache.读取运行中后台任务()->已请求取消);
  EXPECT_FALSE(w->取消执行按钮()->isEnabled());
  EXPECT_TRUE(显示文字(*w->运行中任务说明()).endsWith("\n正在取消，当前截止点算完后停止…"));
  // The task winds down and records its end; the row goes, the records
  // show it after the next refresh.
  VelquaAI后台任务执行结果 cancelled =
      执行结果(QStringLiteral("权重候选优化"), QStringLiteral("已取消"), 0.5);
  // Recorded before the task is ended, so that the record already exists when the row disappears
  // and the refresh can find it.
  m_cache.记录后台任务执行结果(cancelled);
  m_cache.结束运行中后台任务(id);
  ASSERT_TRUE(等待([&] { return w->运行中任务行()->isHidden(); }));
  按下并等待(*w, w->刷新按钮());
  // front() on an empty list is undefined, so the test must stop here if the card has no lines.
  ASSERT_FALSE(卡片文字(*w, "4. 最近执行记录").isEmpty());
  EXPECT_TRUE(卡片文字(*w, "4. 最近执行记录").front().startsWith("1. [已取消] 权重候选优化"));
}

TEST(推荐详情窗口后台结果, 以模态打开后台详情窗口) {
  VelquaAI推荐结果 r;
  r.推荐目标 = QStringLiteral("3路");
  VelquaAI推荐详情窗口 basis(nullptr, r);
  查看模态窗口([&] { basis.后台结果按钮()->click(); },
               [&](QWidget* modal) {
                 auto* background = qobject_cast<VelquaAI后台详情窗口*>(modal);
                 ASSERT_NE(background, nullptr);
                 EXPECT_EQ(background->parentWidget(), &basis);
                 // The first read is waited for inside the callback, while the window is still
                 // open.
                 EXPECT_TRUE(等待([&] { return background->已显示刷新次数() == 1; }));
               });
}

}  // namespace VelquaAI后台详情窗口测试_文件
