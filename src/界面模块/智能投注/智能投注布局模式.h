#pragma once

#include <QString>

// The three height modes of the dashboard's top area.
enum class SmartBettingLayoutMode { 宽屏, 紧凑, 笔记本 };
QString smart_betting_layout_mode_word(SmartBettingLayoutMode mode);
// Compact below 1120 px of auto-betting panel, laptop (only with compact)
// below 820 px of page.
SmartBettingLayoutMode smart_betting_layout_mode(int panel_width, int page_height);
