/*
 * Keeps the rule table as the text typed into it and turns that text into rules only on request.
 * Rules are written into the cells as text, an edit replaces one cell without checking it, and
 * reading parses row by row, giving either a rule or an error for each. The round number is not
 * stored: it is the row's position plus one, so the stored columns sit one to the left of the
 * shown ones.
 */
#include "界面模块/实用工具/advanced_rule_table_model.h"

#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/通用组件/calculator_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <optional>

namespace advanced_rule_table_model {
namespace {

// A whole number in decimal digits, with blanks around it and a sign allowed.
std::optional<Decimal> read_whole(const QString& text) {
  // At least one digit is required, so an empty cell fails here, and so do "1.5" and "2e3", which
  // are numbers but not whole ones in plain digits.
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
  const QString trimmed = text.trimmed();
  if (!pattern.match(trimmed).hasMatch()) {
    return std::nullopt;
  }
  return Decimal::parse(trimmed);
}

// A jump far outside any table stays outside it rather than wrapping.
int jump_from(const Decimal& value) {
  const auto whole = value.to_int64();
  // Too big even for 64 bits: only the sign is left to tell which end of the int range to take.
  if (!whole) {
    return value.is_negative() ? INT_MIN : INT_MAX;
  }
  // For example 3000000000 fits 64 bits but not an int; the clamp gives 2147483647, while a bare
  // cast would give a negative jump.
  return static_cast<int>(std::clamp<std::int64_t>(*whole, INT_MIN, INT_MAX));
}

}  // namespace
}  // namespace advanced_rule_table_model

using namespace advanced_rule_table_model;

AdvancedRuleTableModel::AdvancedRuleTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void AdvancedRuleTableModel::set_rules(const advanced_betting::AdvancedRules& rules) {
  beginResetModel();
  m_cells.clear();
  m_cells.reserve(rules.size());
  for (const auto& rule : rules) {
    m_cells.push_back({calculator_format::whole_text(rule.multiplier),
                       QString::number(rule.hit_jump), QString::number(rule.miss_jump)});
  }
  endResetModel();
}

QString AdvancedRuleTableModel::cell(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
    return {};
  }
  // Answered before the stored cells are touched, since column 0 would index them at -1.
  if (column == RoundColumn) {
    return QString::number(row + 1);
  }
  return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)];
}

AdvancedRuleTableModel::ReadResult AdvancedRuleTableModel::read_rules() const {
  ReadResult result;
  for (std::size_t row = 0; row < m_cells.size(); ++row) {
    const auto multiple = read_whole(m_cells[row][0]);
    const auto hit = read_whole(m_cells[row][1]);
    const auto miss = read_whole(m_cells[row][2]);
    const int round = static_cast<int>(row) + 1;
    if (!multiple || !hit || !miss) {
      result.errors << QStringLiteral("第 %1 局存在非数字内容，请填写整数。").arg(round);
      // A bad row is left out but keeps its number: with row 2 of 3 unreadable, the rules hold
      // rounds 1 and 3. A rule's position then no longer gives its round, so look at the errors
      // before using the rules.
      continue;
    }
    result.rules.push_back({round, *multiple, jump_from(*hit), jump_from(*miss)});
  }
  return result;
}

int AdvancedRuleTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

int AdvancedRuleTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

QVariant AdvancedRuleTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) {
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    return cell(index.row(), index.column());
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  }
  return {};
}

bool AdvancedRuleTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() == RoundColumn ||
      index.row() >= rowCount()) {
    return false;
  }
  auto& text =
      m_cells[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column() - 1)];
  const QString next = value.toString();
  // Unchanged text counts as accepted but sends no signal, so closing an editor without a change
  // sets off nothing that listens to dataChanged.
  if (text == next) {
    return true;
  }
  text = next;
  Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags AdvancedRuleTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return index.column() == RoundColumn ? base : base | Qt::ItemIsEditable;
}

QVariant AdvancedRuleTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
  if (role != Qt::DisplayRole) {
    return {};
  }
  if (orientation == Qt::Vertical) {
    return section + 1;
  }
  static const QStringList headers{QStringLiteral("局数"), QStringLiteral("倍数"),
                                   QStringLiteral("中后跳转"), QStringLiteral("挂后跳转")};
  return section >= 0 && section < headers.size() ? QVariant(headers[section]) : QVariant();
}
