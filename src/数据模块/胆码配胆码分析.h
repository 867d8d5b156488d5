#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

// "胆配" (a dan digit with one companion) and "N胆配N" (at least one digit of
// a dan group and one of a companion group) rules. Stateless; every check
// fails with a K线参数错误 carrying the user's sentence.
namespace 胆码配胆码分析 {

struct 胆配分析结果 {
  QString name;  // e.g. 三星【胆2配3】
  int star = 0;
  int dan = 0;
  int pei = 0;
  long long count = 0;
  double cycle = 0.0;  // infinity, or rounded to 3 decimals
  long long miss = 0;
  bool last_hit = false;

  bool operator==(const 胆配分析结果&) const = default;
};

struct N胆配N分析结果 {
  QString name;
  int star = 0;
  std::vector<int> dan_digits;
  std::vector<int> pei_digits;
  long long count = 0;
  double cycle = 0.0;
  long long miss = 0;
  bool last_hit = false;

  bool operator==(const N胆配N分析结果&) const = default;
};

// 1: 一星 … 5: 五星.
QString 星级名称(int star);

std::vector<int> 默认位置索引(const QVariant& star);

QString 胆配标签(const QVariant& dan, const QVariant& pei);
QString N胆配N标签(const QVariantList& dan_digits, const QVariantList& pei_digits);

bool hit_dan_pei(const QString& number, const QVariant& dan, const QVariant& pei,
                 const std::vector<int>& positions);
bool hit_n_dan_pei_n(const QString& number, const QVariantList& dan_digits,
                     const QVariantList& pei_digits, const std::vector<int>& positions);

long long count_dan_pei(const QVariant& star, const QVariant& dan, const QVariant& pei);
long long count_n_dan_pei_n(const QVariant& star, const QVariantList& dan_digits,
                            const QVariantList& pei_digits);

double cycle_dan_pei(const QVariant& star, const QVariant& dan, const QVariant& pei);
double cycle_n_dan_pei_n(const QVariant& star, const QVariantList& dan_digits,
                         const QVariantList& pei_digits);

// History lists are newest first; the omission is the index of the first hit.
long long miss_count_dan_pei(const QStringList& history_numbers, const QVariant& star,
                             const QVariant& dan, const QVariant& pei,
                             const std::vector<int>& positions);
long long miss_count_n_dan_pei_n(const QStringList& history_numbers, const QVariant& star,
                                 const QVariantList& dan_digits, const QVariantList& pei_digits,
                                 const std::vector<int>& positions);

bool last_hit_dan_pei(const QStringList& history_numbers, const QVariant& star, const QVariant& dan,
                      const QVariant& pei, const std::vector<int>& positions);
bool last_hit_n_dan_pei_n(const QStringList& history_numbers, const QVariant& star,
                          const QVariantList& dan_digits, const QVariantList& pei_digits,
                          const std::vector<int>& positions);

胆配分析结果 analyze_dan_pei(const QStringList& history_numbers, const QVariant& star,
                             const QVariant& dan, const QVariant& pei,
                             const std::vector<int>& positions);
N胆配N分析结果 analyze_n_dan_pei_n(const QStringList& history_numbers, const QVariant& star,
                                   const QVariantList& dan_digits, const QVariantList& pei_digits,
                                   const std::vector<int>& positions);

// Whole-number conversion of a loosely typed value (int, whole-valued text,
// float truncated); false when it does not convert.
bool 转换整数(const QVariant& value, long long& out);

}  // namespace 胆码配胆码分析

namespace DanPeiAnalysis = 胆码配胆码分析;
