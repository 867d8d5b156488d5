#pragma once

#include "数据模块/plan_push_message.h"
#include "数据模块/计划单模型.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// The "图片计划" format of plan push: one 1080 x 720 PNG of a plan (lottery
// and position, issue range, period, number chips, the last five cycles
// with hit or miss badges, header and footer from the send settings), kept
// in the runtime cache under a name made from everything it shows, so the
// same inputs are drawn once. Qt Gui only (QImage), no widget.
namespace plan_image_card {

inline constexpr int CARD_WIDTH = 1080;
inline constexpr int CARD_HEIGHT = 720;
inline constexpr int MAX_HISTORY_ROWS = 5;
inline constexpr int MAX_NUMBER_CHIPS = 30;

using plan_push_message::群发历史行;
using plan_push_message::群发文本模板;

// The 信心指数 the standard plan sheet lacks: its cards read "稳健".
struct 卡片输入 {
  const 标准计划单* plan = nullptr;
  std::vector<群发历史行> history_rows;
  群发文本模板 settings;
  QString confidence;
};

// "plan-card-{issue}-{digest}.png": the issue made safe for a file name, the
// digest over every drawn field.
QString plan_card_file_name(const 卡片输入& input);
// The card itself.
QImage render_plan_image_card(const 卡片输入& input);
// The PNG path; nothing for no plan. An existing non-empty file of the name
// is returned without drawing. Fails with "图片计划卡片保存失败：{path}".
std::optional<QString> build_plan_image_card(const 卡片输入& input,
                                             const QString& output_folder = {});

// How a history row's status reads on its badge, and the badge colour.
struct 历史徽标 {
  QString text;
  QString colour;
};
历史徽标 history_badge(const 群发历史行& row, const 群发文本模板& settings);
// The row's draw number with its digits spaced ("5 1 8 7 2"), else its issue.
QString history_draw_text(const 群发历史行& row);

}  // namespace plan_image_card
