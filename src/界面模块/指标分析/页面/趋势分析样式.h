#pragma once

#include <QString>

// Style sheets of the trend page's top control area, from the theme. The
// script analysis page uses them without the trend page.
namespace 趋势分析样式 {
QString _窄栏按钮样式();
QString _旧式星级按钮样式();
QString _旧式按钮样式();
QString _旧式复选框样式();
QString _旧式单选按钮样式();
QString _旧式输入框样式();
QString _旧式下拉框样式();
QString _旧式标签样式();
QString _位置按钮样式();
QString _位置列表样式();
// Dark, thin scroll bars (both directions and the corner between them) for
// the small number boxes and lists of the trend pages: left to the platform
// style they draw as white squares on the dark panels.
QString _小框滚动条样式();
QString _分析专区选项卡样式();
QString _标签按钮样式();
QString _数字按钮样式();
QString _独胆面板样式();
QString _复选框样式();
QString _文字按钮样式();
QString _暗按钮样式();
// The summary bar's "查看推荐依据" button.
QString _推荐依据按钮样式();
}  // namespace 趋势分析样式
