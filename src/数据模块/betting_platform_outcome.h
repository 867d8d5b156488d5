#pragma once

#include <QString>

// What the platform says an order won: nothing said, a hit or a miss. The
// order query's answer and the execution ledger keep its word.
enum class PlatformOutcome { None, Hit, Miss };
QString platform_outcome_word(PlatformOutcome outcome);  // "", "hit", "miss"
// Trimmed and lower-cased first; any other word says nothing.
PlatformOutcome parse_platform_outcome(const QString& word);
