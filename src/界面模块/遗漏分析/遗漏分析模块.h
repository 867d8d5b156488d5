#pragma once

#include "数据模块/冷热遗漏分析服务.h"
#include "界面模块/通用组件/数字分析卡片页.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLabel;
class 桌面开奖查询服务;

// The work page "遗漏分析": how long each digit has been missing on the
// chosen positions, against the theoretical cycle. Every value change
// recomputes; the read and the walk run in the background and a newer
// request makes an older one stale, so typing never blocks the window.
class OmissionAnalysisModule : public DigitAnalysisCardPage {
  Q_OBJECT

 public:
  static inline const QStringList 排序选项 = 遗漏排序方式文字列表();
  static inline const QStringList 明细表头{QStringLiteral("号码"),     QStringLiteral("当前遗漏"),
                                           QStringLiteral("平均遗漏"), QStringLiteral("最大遗漏"),
                                           QStringLiteral("理论周期"), QStringLiteral("遗漏倍率"),
                                           QStringLiteral("出现期数"), QStringLiteral("状态")};
  static QString 等级颜色(遗漏级别 等级);
  // The eight texts of a detail row, as the table and the copy show them.
  static QStringList 明细文本(const 遗漏数字明细& 明细);

  explicit OmissionAnalysisModule(QWidget* parent = nullptr,
                                  std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  const std::optional<遗漏分析结果>& 最近分析结果() const { return m_最近分析结果; }
  QLabel* 周期值() const { return m_周期值; }

 protected:
  void init_ui() override;
  void _开始计算(const 数字分析卡片请求& 请求) override;
  void _清除结果() override { m_最近分析结果.reset(); }

 private:
  std::optional<遗漏分析结果> m_最近分析结果;
  QLabel* m_高位值 = nullptr;
  QLabel* m_风险值 = nullptr;
  QLabel* m_周期值 = nullptr;

  static 数字分析卡片内容 _卡片内容(const 遗漏分析结果& 结果);
};

using 遗漏分析模块 = OmissionAnalysisModule;

void 注册遗漏分析页面();
