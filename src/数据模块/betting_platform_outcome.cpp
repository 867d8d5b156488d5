/*
 * Turns a platform outcome into its word and back; None becomes an empty string, and parsing that
 * falls through both comparisons to None again.
 */
#include "数据模块/betting_platform_outcome.h"

QString platform_outcome_word(PlatformOutcome outcome) {
  switch (outcome) {
    case PlatformOutcome::Hit:
      return QStringLiteral("hit");
    case PlatformOutcome::Miss:
      return QStringLiteral("miss");
    case PlatformOutcome::None:
      break;
  }
  return {};
}

PlatformOutcome parse_platform_outcome(const QString& word) {
  const QString key = word.trimmed().toLower();
  if (key == QLatin1String("hit")) return PlatformOutcome::Hit;
  if (key == QLatin1String("miss")) return PlatformOutcome::Miss;
  return PlatformOutcome::None;
}
