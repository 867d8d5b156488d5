#pragma once

#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/计划单模型.h"
#include "数据模块/计划号码池生成器.h"
#include "数据模块/计划玩法模板.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

enum class 出号数量方式 { AI推荐数量, 手动设置 };
enum class 计划周期方式 { AI推荐周期, 手动设置 };

// One plan request of the plan page, by the page's own names.
struct 模板计划生成参数 {
  QString 彩种代码;
  QString 彩种名称;
  计划玩法模板 模板;
  int 星级 = 1;
  std::vector<int> 位置索引列表;
  QString 位置名称;
  出号数量方式 出号数量模式 = 出号数量方式::AI推荐数量;
  // As typed: empty is none; a count that does not read as a whole number
  // falls back to the template's default.
  QString 手动出号数量;
  计划周期方式 周期方式 = 计划周期方式::AI推荐周期;
  // As typed: in the manual mode a period that does not read as a whole
  // number fails the generation (无效值错误).
  QString 手动计划周期 = QStringLiteral("3");
  std::optional<int> 参考期数 = 80;  // 0 or none means 80
  int 周期候选数量 = 5;
  std::optional<int> 推荐计划周期;  // the scientific period of the page
  QString 工作页签编号;
  QString 计划来源 = QStringLiteral("VelquaAI推荐");
  int 开奖频率秒 = 0;
  QString 参数策略 = QStringLiteral("多窗均衡");
  QString 风险模式 = QStringLiteral("均衡");
  QString 退火公式权重方案 = QStringLiteral("正式评分");
  QString 运行态退火模式 = QStringLiteral("关闭");  // "影子" runs the runtime shadow
  bool 实时轻量 = false;
};

// The one number-selection request of plans and smart betting.
struct 模板选号参数 {
  计划玩法模板 模板;
  int 星级 = 1;
  std::vector<int> 位置索引列表;
  std::optional<int> 输出注数;  // 0 or none means 1
  std::optional<int> 参考期数;  // 0 or none means 80
  int 开奖频率秒 = 0;
  QString 参数策略 = QStringLiteral("多窗均衡");
  QString 退火公式权重方案 = QStringLiteral("正式评分");
  QString 运行态退火模式 = QStringLiteral("关闭");
  bool 实时轻量 = false;
  bool 快速直选 = false;
};

struct 模板选号结果 {
  QStringList 号码列表;  // display labels; empty only for unusable input
  std::optional<PlanCandidateSelection> 选号;
};

// History statistics of fixed labels replayed in blocks of the plan period.
struct 模板历史表现 {
  int 已完成周期 = 0;
  int 命中周期 = 0;
  double 命中率 = 0.0;
  int 最大连中 = 0;
  int 当前连中 = 0;
  int 最大连挂 = 0;
  int 当前连挂 = 0;
};

// One star scheme of the batch plan path.
struct AI星级方案 {
  QString 名称;
  QString 星级;
  int 定码个数 = 5;
  int 计划周期 = 3;
  QString 说明;
  QString 周期来源 = QStringLiteral("AI推荐");
};

// A star scheme as handed in: the record itself, or a mapping of its fields
// ("预测周期" before "计划周期").
using AI星级方案输入 = std::variant<AI星级方案, nlohmann::ordered_json>;

struct AI候选计划参数 {
  QString 彩种代码;
  QString 彩种名称;
  std::vector<std::pair<int, QString>> 位置列表;  // (index, name)
  std::optional<std::vector<AI星级方案输入>> 星级方案列表;
  int 参考期数 = 80;
  int 显示周期数 = 50;
  QString 玩法类型 = QStringLiteral("定位胆");
  QString 计划来源 = QStringLiteral("VelquaAI推荐");
};

// The page's words for a failed generation: "计划生成失败：{error}".
QString 计划生成失败文本(const std::exception& error);

// The plan generator: one selection through the scoring engine, then one
// standard plan sheet per candidate period, the plan to show first. Caches
// are unlocked: one service per thread. The theoretical probability tables
// it reads are process-wide and read-only once built.
class 计划追号AI融合服务 {
 public:
  std::vector<标准计划单> 按模板生成AI计划(const std::vector<桌面开奖记录行>& 数据列表,
                                           const 模板计划生成参数& 参数);
  static const std::vector<AI星级方案>& 默认星级方案列表();
  // Positional dan plans for each position and star scheme, graded into
  // sheets, best score first.
  std::vector<标准计划单> 生成AI候选计划(const std::vector<桌面开奖记录行>& 数据列表,
                                         const AI候选计划参数& 参数) const;
  模板选号结果 计算模板推荐号码(const std::vector<桌面开奖记录行>& 数据列表,
                                const 模板选号参数& 参数);

  // Steps of generation and selection, also used by the play adapter.
  int _整理输出注数(const 计划玩法模板& plan_template, int star, qsizetype pool_size,
                    出号数量方式 mode, const QString& manual_count) const;
  static std::vector<桌面开奖记录行> _整理模板有效数据(const std::vector<桌面开奖记录行>& rows,
                                                       const std::vector<int>& positions);
  static std::vector<int> _生成周期候选列表(int count, std::optional<int> scientific_period);
  PlanCandidateSelection _按模板推荐号码(const std::vector<桌面开奖记录行>& rows,
                                         const 计划玩法模板& plan_template,
                                         const std::vector<int>& positions, const QStringList& pool,
                                         int output_count, int reference_count,
                                         const 模板选号参数& options);
  static QString _scoring_candidate_type(const 计划玩法模板& plan_template,
                                         const std::vector<int>& positions);
  static QStringList _生成定位胆组合候选池(int dan_count);
  static QSet<QString> _生成定位胆组合命中集合(const QStringList& hit_labels,
                                               const QStringList& pool);
  static std::vector<int> _解析胆码组合数字(const QString& label);
  static double _计算定位胆组合理论概率(const QString& label, int star);
  static TheoreticalProbabilities _计算定位胆组合理论概率映射(const QStringList& pool, int star);
  static bool _是否逐位形态组合模板(const 计划玩法模板& plan_template, int star);
  static int _规范化逐位形态输出注数(const 计划玩法模板& plan_template, int star,
                                     qsizetype pool_size, int count);
  static QStringList _生成形态组合候选池(const QStringList& base_forms, int count);
  struct 形态评分候选池参数 {
    std::vector<桌面开奖记录行> 窗口数据;  // oldest first
    计划玩法模板 模板;
    std::vector<int> 位置索引列表;
    QStringList 基础候选池;
    int 形态数量 = 1;
    int 开奖频率秒 = 0;
    QString 参数策略 = QStringLiteral("多窗均衡");
    bool 实时轻量 = false;
  };
  QStringList _生成逐位形态评分候选池(const 形态评分候选池参数& args);
  static bool _需要压缩高星形态候选(const 计划玩法模板& plan_template, int star, int count,
                                    qsizetype base_size);
  static int _计算高星形态基础保留数量(int count, qsizetype base_size);
  static QStringList _拆分形态组合标签(const QString& label);
  static QSet<QString> _生成形态组合命中集合(const QStringList& hit_labels,
                                             const QStringList& pool);
  static TheoreticalProbabilities _计算形态组合理论概率映射(
      const QStringList& pool, const TheoreticalProbabilities& base_probabilities);
  static TheoreticalProbabilities _枚举候选理论概率映射(const 计划玩法模板& plan_template, int star,
                                                        const QStringList& pool);
  TheoreticalProbabilities _计算候选理论概率映射(const 计划玩法模板& plan_template, int star,
                                                 const QStringList& pool) const;
  static QStringList _转换模板展示标签列表(const 计划玩法模板& plan_template,
                                           const QStringList& labels);
  static QStringList _生成兜底推荐号码列表(const 计划玩法模板& plan_template,
                                           const QStringList& pool, int count);
  static QString _清理号码文本(const QString& draw_number);

  // Sheet creation and grading.
  struct 计划单创建参数 {
    QStringList 推荐号码;
    // 推荐号码 joined and its single-bet coverage, when the caller has them.
    std::optional<QString> 推荐号码文本;
    std::optional<double> 单式覆盖率;
    std::optional<PlanCandidateSelection> 选号;
    long long 总候选注数 = 0;
    int 输出注数 = 1;
    int 计划周期 = 1;
    QString 计划周期来源;
    int 参考期数 = 80;
  };
  标准计划单 _创建模板计划单(const std::vector<桌面开奖记录行>& rows,
                             const 模板计划生成参数& request, const 计划单创建参数& sheet) const;
  static QString _星级转文本(int star);
  // A purely numeric issue increased keeping its width; anything else "待开奖".
  static QString _递增期号(const QString& issue, int increment);

 private:
  模板历史表现 _统计模板历史表现(const std::vector<桌面开奖记录行>& rows,
                                 const 计划玩法模板& plan_template,
                                 const std::vector<int>& positions, const QStringList& labels,
                                 int reference_count, int plan_period) const;
  double _计算模板单式覆盖率(const 计划玩法模板& plan_template, int star, const QStringList& labels,
                             int output_count, long long total_candidates) const;

  计划号码池生成器 号码池生成器;
  PlanCandidateScoringEngine 候选评分引擎;
};

// Steps of the generator that keep no state, on their own.
// The theoretical hit probability of each label of the pool at the star; the
// tables behind it are process-wide, built once and shared.
TheoreticalProbabilities 计算候选理论概率映射(const 计划玩法模板& 模板, int 星级,
                                              const QStringList& 号码池);
// Fixed labels replayed over the rows (oldest first) in blocks of the plan
// period, going back from the `参考期数`-th newest draw.
模板历史表现 统计模板历史表现(const std::vector<桌面开奖记录行>& 数据列表, const 计划玩法模板& 模板,
                              const std::vector<int>& 位置索引列表, const QStringList& 标签列表,
                              int 参考期数, int 计划周期);
// The share of all single bets the labels cover, 0 to 1.
double 计算模板单式覆盖率(const 计划玩法模板& 模板, int 星级, const QStringList& 标签列表,
                          int 输出注数, long long 总候选注数);
