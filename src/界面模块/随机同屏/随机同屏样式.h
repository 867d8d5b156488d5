#pragma once

#include <QString>

class QPushButton;

// The style sheets of the random same-screen page's top panels, built from
// the theme constants.
namespace 随机同屏样式 {
QString _随机面板样式();
QString _随机小标题样式();
QString _随机文本框样式();
QString _随机下拉框样式();
QString _随机数字输入框样式();
QString _随机复选框样式();
QString _随机按钮样式();
QString _随机主按钮样式();
// A small button of the panels: 24 high, the pointing hand, the small-button style.
QPushButton* _随机小按钮(const QString& 文本, int 宽度);
}  // namespace 随机同屏样式
