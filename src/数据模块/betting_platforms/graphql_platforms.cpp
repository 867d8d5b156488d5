/*
 * Builds the profile and app key of each of the three GraphQL platforms and hands them to the
 * shared adapter, so the platform classes differ only in the id they pass. Line ids and names come
 * from fixed tables here, while the addresses are merged in from the line configuration by
 * matching line_id. The app key is looked up in the same configuration first and in the built-in
 * resource second.
 */
#include "数据模块/betting_platforms/graphql_platforms.h"

#include "common/json_file.h"

namespace graphql_platforms {

// One run of numbered lines; a count of 5 yields the numbers 1 to 5. The prefix must equal the one
// used in the line configuration, or the addresses will not be found.
struct LineGroup {
  const char* prefix;  // "rf_domestic_"
  const char* name;    // "瑞丰国内线路 "
  int count;
};

// The order of the groups is the order of the lines in the profile. An unknown id gives no groups
// and so a profile without lines.
std::vector<LineGroup> line_groups(const QString& platform_id) {
  if (platform_id == u"ruifeng") {
    return {{"rf_overseas_", "瑞丰海外线路 ", 5},
            {"rf_domestic_", "瑞丰国内线路 ", 5},
            {"rf_direct_", "瑞丰直连线路 ", 2}};
  }
  if (platform_id == u"yida") {
    return {{"yd_domestic_", "益达国内线路 ", 3}, {"yd_overseas_", "益达海外线路 ", 2}};
  }
  if (platform_id == u"teda") {
    return {{"td_domestic_", "泰达国内线路 ", 5},
            {"td_overseas_", "泰达海外线路 ", 5},
            {"td_direct_", "泰达专用线路 ", 2}};
  }
  return {};
}

// Each id must be one that line_groups generates, prefix and two-digit number included; renaming a
// prefix there means changing it here.
QString default_line(const QString& platform_id) {
  if (platform_id == u"ruifeng") return QStringLiteral("rf_domestic_01");
  if (platform_id == u"yida") return QStringLiteral("yd_domestic_01");
  if (platform_id == u"teda") return QStringLiteral("td_direct_01");
  return QString();
}

// Descriptive text only: nothing is enforced here. When a rule such as the currency check in
// submit_order changes, the matching sentence has to be changed by hand.
QStringList notes(const QString& platform_id, const QString& short_name) {
  QStringList out = {
      QStringLiteral("协议已按%1平台公开前端确认：统一使用 /APIV2/GraphQL。").arg(short_name),
      QStringLiteral(
          "账号、期号、开奖和奖金通过 GraphQL 只读查询读取，登录态只保存在本次运行内存中。"),
      QStringLiteral("彩种范围：波场、哈希、奇趣和河内系列分分彩。"),
      QStringLiteral(
          "支持订单预览、订单查询和受控的真实提交与撤单；每次提交前读取平台最低订单总额，"
          "只接受人民币钱包。"),
      QStringLiteral("真实执行只开放已完成受控验收的彩种和玩法。"),
  };
  if (platform_id == u"teda") {
    out << QStringLiteral("泰达波场分分彩的最低订单总额为 0.1 元。")
        << QStringLiteral("五星自定义金额不适用于泰达平台。")
        << QStringLiteral("泰达玩法目录没有规则 72。");
  }
  if (platform_id == u"yida") {
    out << QStringLiteral("01/02/03 标签只用于选择本地账号，账号模式以平台返回的 dual_mode 为准。");
  }
  return out;
}

// A missing entry, a wrong type or a blank key all give an empty string, so one malformed entry
// cannot throw and the caller can go on to its next source.
QString key_in(const PlatformJson& config, const QString& platform_id) {
  if (!config.is_object()) {
    return QString();
  }
  const auto entry = config.find(platform_id.toStdString());
  if (entry == config.end() || !entry->is_object()) {
    return QString();
  }
  const auto key = entry->find("app_key");
  if (key == entry->end() || !key->is_string()) {
    return QString();
  }
  return QString::fromStdString(key->get<std::string>()).trimmed();
}

}  // namespace graphql_platforms

namespace gpl = graphql_platforms;

PlatformProfile graphql_platform_profile(const QString& platform_id,
                                         const QString& line_config_path) {
  // The configured addresses, on the platform's own lines.
  const PlatformProfile configured = platform_profile(platform_id, line_config_path);
  PlatformProfile profile;
  profile.platform_id = configured.platform_id;
  profile.display_name = configured.display_name;
  profile.short_name = configured.short_name;
  profile.line_config_path = configured.line_config_path;
  profile.default_line_id = gpl::default_line(profile.platform_id);
  for (const gpl::LineGroup& group : gpl::line_groups(profile.platform_id)) {
    // Ids are padded to two digits and names are not: the first domestic line of ruifeng gets
    // rf_domestic_01 and a name ending in 1.
    for (int i = 1; i <= group.count; ++i) {
      PlatformLine line;
      line.line_id =
          QString::fromUtf8(group.prefix) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
      line.display_name = QString::fromUtf8(group.name) + QString::number(i);
      // A line without a configured address stays in the list with its addresses unset, and
      // configured ids outside the groups are ignored. If an id is configured twice, the later
      // entry wins.
      for (const PlatformLine& address : configured.lines) {
        if (address.line_id == line.line_id) {
          line.web_base_url = address.web_base_url;
          line.api_base_url = address.api_base_url;
          line.remark = address.remark;
        }
      }
      profile.lines.push_back(std::move(line));
    }
  }
  // These flags speak for the platform as a whole; submit_order still asks the gate for the
  // lottery in question.
  profile.readonly_ready = profile.login_ready = profile.real_submit_ready = true;
  profile.preferred_currency_code = QStringLiteral("CNY");
  profile.notes = gpl::notes(profile.platform_id, profile.short_name);
  return profile;
}

QString graphql_platform_app_key(const QString& platform_id, const QString& line_config_path) {
  const QString id = platform_id.trimmed().toLower();
  // The id is trimmed and lowercased first, because the lookup in the JSON is exact. A blank
  // configured key counts as absent, so it cannot hide the built-in one.
  const QString configured = gpl::key_in(
      json_file::read_or_default(line_config_path, PlatformJson::object(), "平台线路配置"), id);
  if (!configured.isEmpty()) {
    return configured;
  }
  return gpl::key_in(json_file::read_or_default(QLatin1String(kGraphqlPlatformKeysResource),
                                                PlatformJson::object(), "GraphQL平台配置"),
                     id);
}

// Profile and key are both built from the same line_config_path at construction, so a custom path
// governs addresses and key alike.
RuifengPlatformAdapter::RuifengPlatformAdapter(PlatformAdapterDependencies dependencies,
                                               const QString& line_config_path)
    : GraphqlLotteryPlatformAdapter(
          graphql_platform_profile(QStringLiteral("ruifeng"), line_config_path),
          graphql_platform_app_key(QStringLiteral("ruifeng"), line_config_path),
          std::move(dependencies)) {}

YidaPlatformAdapter::YidaPlatformAdapter(PlatformAdapterDependencies dependencies,
                                         const QString& line_config_path)
    : GraphqlLotteryPlatformAdapter(
          graphql_platform_profile(QStringLiteral("yida"), line_config_path),
          graphql_platform_app_key(QStringLiteral("yida"), line_config_path),
          std::move(dependencies)) {}

TedaPlatformAdapter::TedaPlatformAdapter(PlatformAdapterDependencies dependencies,
                                         const QString& line_config_path)
    : GraphqlLotteryPlatformAdapter(
          graphql_platform_profile(QStringLiteral("teda"), line_config_path),
          graphql_platform_app_key(QStringLiteral("teda"), line_config_path),
          std::move(dependencies)) {}
