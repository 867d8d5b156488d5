#pragma once

#include <QList>
#include <QString>

#include <vector>

class QPushButton;
class QWidget;

// Look and building blocks shared by the trend page's input tabs.
namespace 趋势输入数字行 {

QString 面板样式();
QString 普通按钮样式();
QString 数字按钮样式();
QString 输入框样式();
QString 勾选框样式();

// A row "标题" + ten pressable digit buttons 0-9 + "清". The buttons are
// appended to 按钮列表 in digit order; 清除按钮 receives the "清" button.
QWidget* 创建数字行(const QString& 标题, QList<QPushButton*>& 按钮列表, QPushButton*& 清除按钮,
                    QWidget* parent);

// The pressed and enabled buttons' indexes, ascending.
std::vector<int> 选中数字(const QList<QPushButton*>& 按钮列表);
// Releases every button without emitting clicks.
void 全部释放(const QList<QPushButton*>& 按钮列表);

// Digits written one after another, as labels show them.
QString 数字文本(const std::vector<int>& 数字);

QPushButton* 创建普通按钮(const QString& 文本, int 宽, int 高, QWidget* parent);

}  // namespace 趋势输入数字行

namespace TrendInputRow = 趋势输入数字行;
