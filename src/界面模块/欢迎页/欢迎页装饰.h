#pragma once

#include <QString>

class QLabel;
class QWidget;

// The lobby's fixed look: texts, panels and styles that hold no state. Each
// piece is created under `父级` and placed by the caller.
namespace 欢迎页装饰 {

QLabel* 文字(const QString& text, const QString& style, QWidget* parent, bool wrap = false);
QString 字样(const QString& colour, int size, bool bold = false);
void 添加阴影(QWidget* widget, int 模糊, int 偏移, int 透明度, qreal 圆角);
QLabel* 创建状态标签(const QString& 文本, const QString& 颜色, QWidget* 父级);
QWidget* 创建数字摘要(const QString& 数值, const QString& 说明, QWidget* 父级);
QWidget* 创建能力摘要区(QWidget* 父级);
QWidget* 创建分类标题区(QWidget* 父级);
QWidget* 创建底部状态区(QWidget* 父级);
QString 分类卡片样式(const QString& 强调色, bool 选中);
QString 分类按钮样式(const QString& 强调色, bool 选中);

}  // namespace 欢迎页装饰
