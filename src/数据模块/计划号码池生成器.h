#pragma once

#include "数据模块/计划玩法模板.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The label vocabulary of plans: candidate pools per candidate type and star
// level, the hit labels of a draw, single-bet counts and the expansion of
// recommended labels into straight numbers.
namespace 计划号码 {

inline constexpr char16_t 胆码前缀[] = u"胆码";

// Every straight number of `star` digits, ascending, without holding them:
// the five-star space has 100000 entries.
class 直选号码全集 {
 public:
  explicit 直选号码全集(int star);
  int 星级() const { return m_star; }
  qsizetype size() const { return m_size; }
  QString operator[](qsizetype index) const;
  QStringList 全部() const;

 private:
  int m_star;
  qsizetype m_size;
};

// The digit a draw text's character stands for, -1 for a non-digit.
int 号码数字值(QChar ch);

// The digits of a draw text at the given positions (non-digits dropped); empty
// when any position lies outside.
std::vector<int> 读取位置数字(const QString& draw_number, const std::vector<int>& positions);

// The pool of a candidate type; `号码池大小` counts it without building it.
QStringList 号码池(const QString& candidate_type, int star);
qsizetype 号码池大小(const QString& candidate_type, int star);
// Hit labels of position digits under a candidate type.
QStringList 命中标签列表(const QString& candidate_type, const std::vector<int>& digits);
QString 命中标签(const QString& candidate_type, const std::vector<int>& digits);
// The hit labels of the dan types (定位胆, 不定位胆) as bits, bit d for
// "胆码d": none for the other types, whose labels are texts only.
std::optional<std::uint16_t> 命中胆码位(const QString& candidate_type,
                                        const std::vector<int>& digits);
// The bit of a label that is exactly a dan hit label, 0 for any other text.
std::uint16_t 胆码标签位(const QString& label);
// Single-draw probability of each pool label over all 10^star straight
// numbers read as draws (each distinct hit label counted once per number).
QHash<QString, double> 枚举理论概率映射(const QString& candidate_type, int star,
                                        const QStringList& pool);
// The labels trimmed, empty ones dropped, order kept.
QStringList 清理标签列表(const QStringList& labels);
// The dan digit of a label "胆码<digits>", limited to 0..9; none otherwise.
std::optional<int> 胆码数字(const QString& label);

}  // namespace 计划号码

class 计划号码池生成器 {
 public:
  QStringList 生成号码池(const 计划玩法模板& plan_template, int star) const;
  qsizetype 号码池大小(const 计划玩法模板& plan_template, int star) const;
  static long long 计算直选单式总数(int star);
  static long long 计算不定位胆胆码展开注数(int star, int dan_count);
  long long 计算推荐标签单式注数(const 计划玩法模板& plan_template, int star,
                                 const QStringList& labels);
  QString 计算开奖命中标签(const 计划玩法模板& plan_template, const QString& draw_number,
                           const std::vector<int>& positions) const;
  QStringList 计算开奖命中标签列表(const 计划玩法模板& plan_template, const QString& draw_number,
                                   const std::vector<int>& positions) const;
  // The caller gets its own list; the latest expansion is kept and served
  // again for the same labels.
  QStringList 展开推荐标签为直选号码(const 计划玩法模板& plan_template, int star,
                                     const QStringList& labels);

 private:
  struct 展开缓存 {
    QString 模板编号;
    QString 候选类型;
    int 星级 = 0;
    QStringList 标签;
    std::shared_ptr<const QStringList> 结果;
  };
  std::shared_ptr<const 展开缓存> m_last;
};
