#pragma once

#include <QString>

#include <optional>
#include <vector>

// The lotteries smart betting must offer on each betting platform, in a fixed
// order: a product decision, independent of what a platform's catalogue shows
// today. The game mapping resolves only lotteries inside a platform's scope.

struct PlatformLotteryScopeItem {
  QString platform_id;
  QString lottery_code;
  QString display_name;  // the scope's own name ("波场三分彩"), not the standard one
  QString source_note = default_scope_source_note();
  bool operator==(const PlatformLotteryScopeItem&) const = default;

  static QString default_scope_source_note();
};

// The trimmed platform's scope in order; empty for an unknown or empty id.
std::vector<PlatformLotteryScopeItem> list_platform_lottery_scope(const QString& platform_id);
std::optional<PlatformLotteryScopeItem> get_platform_lottery_scope_item(
    const QString& platform_id, const QString& lottery_code);
bool is_platform_lottery_in_scope(const QString& platform_id, const QString& lottery_code);
// Whether the trimmed platform has a scope at all (list_platform_lottery_scope not empty).
bool has_platform_lottery_scope(const QString& platform_id);
