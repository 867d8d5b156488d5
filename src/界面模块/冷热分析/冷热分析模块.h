#pragma once

#include "数据模块/冷热遗漏分析服务.h"
#include "界面模块/通用组件/数字分析卡片页.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLabel;
class 桌面开奖查询服务;

// The work page "冷热分析": how often each digit came up on the chosen
// positions in the last N draws (optionally ending D draws back), against
// the theoretical count. The read and the counting run in the background;
// a newer refresh makes an older one stale.
class HotColdAnalysisModule : public DigitAnalysisCardPage {
  Q_OBJECT

 public:
  static inline const QStringList 排序选项 = 冷热排序方式文字列表();
  static inline const QStringList 明细表头{QStringLiteral("号码"),     QStringLiteral("出现次数"),
                                           QStringLiteral("理论次数"), QStringLiteral("冷热偏差"),
                                           QStringLiteral("偏差率"),   QStringLiteral("当前遗漏"),
                                           QStringLiteral("等级")};
  static QString 等级颜色(冷热级别 等级);
  // The seven texts of a detail row, as the table and the copy show them.
  static QStringList 明细文本(const 冷热数字明细& 明细);

  explicit HotColdAnalysisModule(QWidget* parent = nullptr,
                                 std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  const std::optional<冷热分析结果>& 最近分析结果() const { return m_最近分析结果; }
  QLabel* 热号值() const { return m_热号值; }
  QLabel* 样本值() const { return m_样本值; }

 protected:
  void init_ui() override;
  void _开始计算(const 数字分析卡片请求& 请求) override;
  void _清除结果() override { m_最近分析结果.reset(); }

 private:
  std::optional<冷热分析结果> m_最近分析结果;
  QLabel* m_热号值 = nullptr;
  QLabel* m_冷号值 = nullptr;
  QLabel* m_样本值 = nullptr;

  static 数字分析卡片内容 _卡片内容(const 冷热分析结果& 结果);
};

using 冷热分析模块 = HotColdAnalysisModule;

void 注册冷热分析页面();
