#pragma once

#include "界面模块/指标分析/选项卡/趋势输入页面接口.h"

#include <QStringList>

#include <optional>

// An absent list or mapping of the selection reads as an empty one.
template <class T>
T 值或空(const std::optional<T>& 值) {
  return 值.value_or(T{});
}

// A trend page stand-in that records what the input tabs ask of it.
class 测试趋势页面 : public 趋势输入页面接口 {
 public:
  int 星级 = 3;
  std::vector<int> 位置{2, 3, 4};
  QString 位置名 = QStringLiteral("百十个");
  int 位数 = 5;
  int 期数 = 10000;
  // What 确保已选位置 chooses when nothing is selected.
  std::vector<int> 默认位置{0, 1};
  QString 默认位置名 = QStringLiteral("万千");

  趋势选择 选择;
  QStringList 状态;
  QStringList 警告;
  int 刷新次数 = 0;
  int 显示刷新次数 = 0;
  int 退出聚焦次数 = 0;
  int 恢复默认次数 = 0;
  QString 聚焦标签;
  QStringList 操作区项目;
  std::optional<QStringList> 开奖号码 = QStringList{};
  QList<int> 读取条数;

  int 当前星级() const override { return 星级; }
  std::vector<int> 当前位置索引列表() const override { return 位置; }
  QString 当前位置名称() const override { return 位置名; }
  int 彩种位数() const override { return 位数; }
  int 统计期数() const override { return 期数; }
  // As the page's own check, which warns when it still finds no position.
  bool 确保已选位置() override {
    if (位置.empty() && 星级 > 0) {
      位置 = 默认位置;
      位置名 = 默认位置名;
    }
    if (位置.empty()) 警告 << QStringLiteral("趋势分析请先选择星级和位置");
    return !位置.empty();
  }
  void 恢复默认单位置() override {
    ++恢复默认次数;
    位置 = 默认位置;
    位置名 = 默认位置名;
  }
  void 退出画布单图聚焦() override { ++退出聚焦次数; }
  void 设置画布聚焦标签(const QString& 标签) override { 聚焦标签 = 标签; }
  趋势选择 当前选择() const override { return 选择; }
  void 设置选择(const 趋势选择& s) override {
    选择 = s;
    选择.空列表视为未设();
  }
  void 清除图表口径映射() override {}
  void 显示画布并刷新() override { ++显示刷新次数; }
  void 请求刷新() override { ++刷新次数; }
  void 刷新K线周期信息栏() override {}
  void 选择操作区项目(const QString& 文本) override { 操作区项目 << 文本; }
  void 更新状态(const QString& 文本) override { 状态 << 文本; }
  void 显示警告(const QString& 标题, const QString& 文本) override { 警告 << 标题 + 文本; }
  QWidget* 对话框父窗口() override { return nullptr; }
  void 读取最新号码(int 条数, std::function<void(std::optional<QStringList>)> 回调) override {
    读取条数 << 条数;
    回调(开奖号码 ? std::optional<QStringList>(开奖号码->mid(0, 条数)) : std::nullopt);
  }

  QString 最后状态() const { return 状态.isEmpty() ? QString() : 状态.back(); }
};
