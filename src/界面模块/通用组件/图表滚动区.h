#pragma once

class QScrollArea;
class QWidget;

// A chart page's vertical scroll area: its content takes the width, no frame,
// no horizontal bar, in the chart look.
QScrollArea* 创建图表滚动区(QWidget* parent);
