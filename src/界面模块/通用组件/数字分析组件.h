#pragma once

#include <QString>

#include <optional>
#include <utility>

class QBoxLayout;
class QFrame;
class QLabel;
class QWidget;

// Small factories and style sheets shared by the digit analysis pages.
namespace 数字分析组件 {

// A panel frame (analysisPanel) and its layout, vertical or "横向".
std::pair<QFrame*, QBoxLayout*> 创建面板(QWidget* parent,
                                         const QString& 布局方向 = QStringLiteral("竖向"));
// A summary card (summaryCard) and its value label, which the caller updates.
std::pair<QFrame*, QLabel*> 创建摘要卡片(QWidget* parent, const QString& 标题,
                                         const QString& 数值 = QStringLiteral("-"));

QString 数字分析控件样式();
// The small builders take the corner radius; none means 圆角小.
QString 参数工具条样式(std::optional<int> 圆角 = std::nullopt);
QString 参数标签样式();
QString 分段按钮样式(std::optional<int> 圆角 = std::nullopt);
QString 排序星级按钮样式(std::optional<int> 圆角 = std::nullopt);
QString 轻量工具按钮样式(std::optional<int> 圆角 = std::nullopt);

}  // namespace 数字分析组件
