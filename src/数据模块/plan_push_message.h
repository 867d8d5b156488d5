#pragma once

#include "数据模块/计划单模型.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The plain text plan push sends to the SafeW chat for the plan page's
// current plan: header, the last cycles, the tab's status, the current plan
// and footer. The manual send, the automatic queue and the settings preview
// all build it here, so all three show and send the same text. Pure
// functions: no clock, no file, any thread.
namespace plan_push_message {

inline constexpr int MASS_SEND_HISTORY_LIMIT = 5;
inline constexpr int PREVIEW_LIMIT = 900;
inline const QString DEFAULT_NICKNAME = QStringLiteral("VelquaAI");

// One archived cycle of the plan tab; every field may be absent.
struct 群发历史行 {
  QString 计划期间;
  QString 玩法显示名称;
  QString 模板编号;
  QString 玩法类型;
  QString 玩法名称;
  QString 位置名称;
  std::vector<int> 位置索引列表;
  QStringList 推荐号码列表;
  QString 推荐号码文本;
  QString 当前推荐号;
  QString 展示号码文本;
  std::optional<bool> 是否命中;  // set when the cycle was judged again on archiving
  std::optional<qint64> 命中期次;
  QString 计划结果;
  QString 状态;  // read when 计划结果 is empty
  QString 期号;
  QString 开奖号码;
  QString 开奖号;
  QString 中奖号码;
  QString 最终截止;
};

// The six template texts; empty values give the defaults, and a separator
// that is not given gives one space (an empty one stays empty).
struct 群发文本模板 {
  QString header;
  QString footer;
  QString nickname;
  QString success_text;
  QString failure_text;
  std::optional<QString> separator;
};

// With no plan the one sentence "当前暂无计划，请先生成计划。".
QString build_mass_send_preview(const 标准计划单* plan, const std::vector<群发历史行>& history_rows,
                                const 群发文本模板& settings = {},
                                const QString& current_status_text = {});

// Trimmed; longer than `max_length` code points: cut there, trailing blanks
// removed, then a line feed and "...".
QString limit_preview_text(const QString& text, int max_length = PREVIEW_LIMIT);

// The pieces of a line, for the image card and the dialogs.
QString format_history_line(const 群发历史行& row, const 标准计划单& plan,
                            const 群发文本模板& settings);
QString format_position_fixed_play_text(const QString& position_name,
                                        const std::vector<int>& indices, const QStringList& values);
QString format_status_text(const QString& summary);

}  // namespace plan_push_message
