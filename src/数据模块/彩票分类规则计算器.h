#pragma once

#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Labels one draw carries under one classification; empty when none.
using 分类标签集合 = QSet<QString>;
// Position indexes (0 = 万 … 4 = 个). Absent means every digit; an empty
// list picks nothing.
using 位置索引列表类型 = std::optional<std::vector<int>>;

// Rules that sort one draw into classes. Stateless and safe from any thread.
class 彩票分类规则计算器 {
 public:
  // Classification names resolved once, so hot loops skip the text compares.
  enum class 规则 {
    数字属性,
    和值大小单双,
    和值012路,
    和尾012路,
    和尾号码,
    和尾属性,
    跨度,
    跨度012路,
    大小比,
    单双比,
    质合比,
    阴阳比,
    曲直比,
    连号形态,
    三星形态,
    四星组选,
    五星组选,
    二星形态,
    未知,
  };

  static 规则 解析分类名称(const QString& 分类名称);

  分类标签集合 计算当期分类集合(const QString& 开奖号码, const QString& 分类名称,
                                const 位置索引列表类型& 位置索引列表 = std::nullopt) const;
  分类标签集合 计算号码属性分类集合(const std::vector<int>& 号码列表,
                                    const QString& 号码文本) const;
  分类标签集合 计算单数字属性集合(int 号码, const QString& 号码文本 = QString()) const;
  分类标签集合 计算二星形态集合(const std::vector<int>& 号码列表, const QString& 号码文本) const;
  QString 计算连号形态(const std::vector<int>& 号码列表) const;
  QString 计算组选名称(const std::vector<int>& 号码列表, int 位数) const;

  static QString 按位置筛选号码(const QString& 开奖号码,
                                const 位置索引列表类型& 位置索引列表 = std::nullopt);

  // The classes of digits already cut to their positions (values 0..9).
  static 分类标签集合 分类(const int* 数字, int 个数, 规则 规则值);

  // The same classes as small codes, for loops that classify thousands of
  // draws: no text is built until a caller asks for one.
  using 标签码 = std::uint32_t;
  struct 标签码集 {
    std::array<标签码, 16> codes{};
    int size = 0;
    void 加入(标签码 code);
    const 标签码* begin() const { return codes.data(); }
    const 标签码* end() const { return codes.data() + size; }
  };
  static void 分类编码(const int* 数字, int 个数, 规则 规则值, 标签码集& out);
  static QString 标签文本(标签码 code);
};
