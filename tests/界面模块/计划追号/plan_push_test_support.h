#pragma once

#include "fakes/SafeW机器人仿真.h"
#include "support/test_literals.h"
#include "support/test_runtime.h"
#include "数据模块/mass_send_store.h"
#include "界面模块/计划追号/plan_push_auto_queue.h"
#include "界面模块/计划追号/plan_push_controller.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>

// A plan page as plan push sees it, its dialogs answered by the test, a
// store of its own and the loopback SafeW Bot API.
namespace plan_push_test_support {

inline 彩票K线列表 omission(int count, int digit) {
  彩票K线列表 bars;
  double value = 0;
  for (int i = 0; i < count; ++i) {
    彩票K线 bar;
    bar.issue = QString::number(20260001 + i);
    bar.metric_name = QStringLiteral("号码遗漏");
    bar.open = value;
    value = (i * 7 + digit) % 10 == 0 ? 0 : value + 1;
    bar.value = bar.close = value;
    bar.high = std::max(bar.open, value);
    bar.low = std::min(bar.open, value);
    bars.push_back(bar);
  }
  return bars;
}

// Answers like the trend computation, without the draw database.
inline 趋势刷新结果 假趋势计算(const 趋势刷新快照& snapshot) {
  趋势刷新结果 result;
  auto group = std::make_shared<VelquaAIK线组>();
  for (int c = 0; c < 2; ++c) group->设置(VelquaAI图表标签(c), omission(200, c));
  result.k线组 = group;
  auto rows = std::make_shared<std::vector<开奖数据行>>(1);
  rows->front().期号 = QStringLiteral("20260624003");
  result.开奖数据列表 = rows;
  result.显示指标名称 = snapshot.显示指标名称;
  return result;
}

// The fake trend computation held until the test lets it go: what the push
// paints after it cannot be made before the release. `entered` tells that a
// background task has reached it.
struct 闸门趋势计算 {
  闸门趋势计算() = default;
  闸门趋势计算(const 闸门趋势计算&) = delete;
  闸门趋势计算& operator=(const 闸门趋势计算&) = delete;
  // A test that ends early still lets the held task finish.
  ~闸门趋势计算() { 放行(); }
  std::shared_ptr<std::atomic<bool>> entered = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
  plan_kline_snapshot::趋势计算 compute() const {
    return [entered = entered, open = open](const 趋势刷新快照& snapshot) {
      entered->store(true);
      open->wait(false);  // until 放行()
      return 假趋势计算(snapshot);
    };
  }
  void 放行() const {
    open->store(true);
    open->notify_all();
  }
};

// Blocks this (GUI) thread, running no event at all, until `count` PNGs lie
// in `folder` (30 s at most): a picture that appears meanwhile was painted
// and saved by a background task, never by a callback on this thread.
inline QStringList 界面线程不动时出现的图片(const QString& folder, int count) {
  QStringList pictures;
  test_runtime::不处理事件等到(folder, [&] {
    pictures = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Time);
    return pictures.size() >= count;
  });
  return pictures;
}

inline 标准计划单 测试计划(const QString& id = QStringLiteral("JH-TEST-1")) {
  标准计划单 plan;
  plan.计划编号 = id;
  plan.彩种代码 = QStringLiteral("txffc");
  plan.彩种名称 = q("腾讯分分彩");
  plan.模板编号 = plan.玩法类型 = plan.玩法名称 = q("直选大底");
  plan.星级 = q("三星");
  plan.位置索引列表 = {2, 3, 4};
  plan.位置名称 = q("百十个");
  plan.推荐号码列表 = {QStringLiteral("123"), QStringLiteral("456")};
  plan.推荐号码文本 = QStringLiteral("123 456");
  plan.输出注数 = 2;
  plan.计划周期 = 3;
  plan.最新期号 = QStringLiteral("20260624-1000");
  plan.起始期号 = QStringLiteral("20260624-1001");
  plan.截止期号 = QStringLiteral("20260624-1003");
  plan.计划状态 = q("正式候选");
  return plan;
}

class 假页面 : public 计划群发页面 {
 public:
  std::vector<计划页签> tabs;
  int current = -1;
  std::vector<桌面开奖记录行> draws;
  QString latest;
  int interval = 60;
  QString trend_error;
  QStringList statuses;
  QWidget parent;

  QString 加页签(std::optional<标准计划单> plan) {
    计划页签 tab;
    tab.页签编号 = 计划页签::生成页签编号();
    tab.当前计划单 = std::move(plan);
    tabs.push_back(tab);
    current = static_cast<int>(tabs.size()) - 1;
    return tab.页签编号;
  }
  const 标准计划单* 当前计划() const override {
    if (current < 0 || !tabs[static_cast<std::size_t>(current)].当前计划单) return nullptr;
    return &*tabs[static_cast<std::size_t>(current)].当前计划单;
  }
  计划页签* 当前页签() override {
    return current < 0 ? nullptr : &tabs[static_cast<std::size_t>(current)];
  }
  计划页签* 页签(const QString& id) override {
    for (计划页签& tab : tabs) {
      if (tab.页签编号 == id) return &tab;
    }
    return nullptr;
  }
  bool 任一页签自动群发() const override {
    for (const 计划页签& tab : tabs) {
      if (tab.群发设置.auto_send_enabled) return true;
    }
    return false;
  }
  QString 状态摘要(const 计划页签&) const override { return q("运行中"); }
  计划追号交接::趋势数据包结果 趋势数据包(const QString&) override {
    if (!trend_error.isEmpty()) return {{}, trend_error};
    趋势出图数据 data;
    data.星级 = 3;
    data.位置名称 = q("百十个");
    data.位置索引列表 = {2, 3, 4};
    data.号码包列表 = {QStringLiteral("123"), QStringLiteral("456")};
    data.彩种代码 = QStringLiteral("txffc");
    data.彩种名称 = q("腾讯分分彩");
    return {data, {}};
  }
  const std::vector<桌面开奖记录行>& 开奖记录() const override { return draws; }
  QString 最新期号() const override { return latest; }
  QString 彩种代码() const override { return QStringLiteral("txffc"); }
  QString 彩种名称() const override { return q("腾讯分分彩"); }
  int 开奖频率秒() const override { return interval; }
  void 报告(const QString& text) override { statuses << text; }
  QWidget* 对话框父窗口() override { return &parent; }
};

// Answers every question as told and remembers what it was asked.
class 应答对话框 : public 计划群发对话框 {
 public:
  bool send_answer = true;
  bool resume_answer = true;
  bool again_answer = false;
  QStringList again_questions;
  std::vector<SafeW发送确认内容> sends;
  std::vector<std::pair<int, int>> resumes;  // (count, overdue)
  std::optional<MassSendSettings> settings_answer;

  bool 确认发送(QWidget*, const SafeW发送确认内容& content) override {
    sends.push_back(content);
    return send_answer;
  }
  bool 确认再次发送(QWidget*, const QString& question) override {
    again_questions << question;
    return again_answer;
  }
  bool 确认恢复(QWidget*, const QString&, int count, int overdue) override {
    resumes.emplace_back(count, overdue);
    return resume_answer;
  }
  std::optional<MassSendSettings> 编辑设置(QWidget*, MassSendSettingsInput) override {
    return settings_answer;
  }
  // The centre is not run: it opens (with no records) or fails as told.
  std::optional<QString> records_failure;
  int 打开记录中心(QWidget*, MassSendRecordsDependencies) override {
    if (records_failure) throw 无效值错误(*records_failure);
    return 0;
  }
};

// The controls a page gives plan push.
struct 测试控件 {
  QWidget host;
  QPushButton* send = new QPushButton(&host);
  QPushButton* records = new QPushButton(&host);
  QPushButton* settings = new QPushButton(&host);
  QFrame* bar = new QFrame(&host);
  QLabel* status = new QLabel(bar);
  QLabel* detail = new QLabel(bar);
  QPushButton* resume = new QPushButton(bar);
  计划群发控件 faces() { return {send, records, settings, bar, status, detail, resume}; }
};

// A store in a fresh folder, its channel on the fake.
struct 测试通道 {
  SafeW机器人仿真 fake{SafeW机器人仿真::传输::明文HTTP};
  QString folder = test_runtime::fresh_dir(QStringLiteral("plan_push"));
  QString store_file = QDir(folder).filePath(QStringLiteral("safew_mass_send.json"));
  mass_send_store::MassSendStore store{store_file};

  测试通道() { fake.添加会话("-1001", "测试计划群"); }
  mass_send_records::SafeWChannelConfig 配置(bool auto_on = false) {
    mass_send_records::SafeWChannelConfig config;
    config.bot_token = QStringLiteral("123456:TEST-token");
    config.api_root = fake.地址();
    config.token_path_style = QStringLiteral("bot_token");
    config.target_chat_id = QStringLiteral("-1001");
    config.target_chat_name = q("测试计划群");
    config.auto_send_enabled = auto_on;
    return config;
  }
  // Tests arrange the store directly; the product only touches it off the GUI thread.
  void 保存(const mass_send_records::SafeWChannelConfig& config) {
    store.save_safew_config(config);
  }
  std::vector<SafeW机器人仿真::收到的请求> 发送请求() const {
    std::vector<SafeW机器人仿真::收到的请求> out;
    for (const auto& request : fake.请求记录()) {
      if (request.接口方法 == "sendMessage" || request.接口方法 == "sendPhoto")
        out.push_back(request);
    }
    return out;
  }
  计划群发依赖 依赖(std::shared_ptr<计划群发对话框> dialogs) const {
    计划群发依赖 deps;
    deps.store_file = store_file;
    deps.dialogs = std::move(dialogs);
    deps.trend = 假趋势计算;
    deps.image_folder = QDir(folder).filePath(QStringLiteral("images"));
    return deps;
  }
};

inline QString 文本字段(const SafeW机器人仿真::收到的请求& request, const char* key) {
  if (request.JSON && request.JSON->contains(key)) {
    return QString::fromStdString((*request.JSON)[key].get<std::string>());
  }
  for (const auto& part : request.表单) {
    if (part.名称 == key) return QString::fromStdString(part.内容);
  }
  return {};
}

}  // namespace plan_push_test_support
