// The General Decimal Arithmetic test vectors (.decTest files) run against
// Decimal. The folder comes from VELQUA_DECTEST_DIR when set, else from the
// one found when the build was configured.
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The environment variable wins unless it is blank; trimming serves only that check, and the path
// is returned as given. With neither source the result is empty, and the test then stops at its
// check that the file exists.
QString dectest_dir() {
  const QByteArray env = qgetenv("VELQUA_DECTEST_DIR");
  if (!env.trimmed().isEmpty()) return QString::fromLocal8Bit(env);
#ifdef VELQUA_DECTEST_DIR
  return QStringLiteral(VELQUA_DECTEST_DIR);
#else
  return {};
#endif
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Blank-separated tokens; quotes (' or ") hold blanks, a doubled quote is
// one quote; "--" outside quotes starts a comment.
std::vector<std::string> tokens_of(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Checked only where a token starts, so "--" inside a bare token such as 1--2 stays part of
    // it.
    if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') break;
    std::string token;
    if (c == '\'' || c == '"') {
      ++i;
      while (i < line.size()) {
        // Inside quotes, 'a''b' yields a'b: the pair adds one quote and reading goes on, while a
        // single quote closes the token.
        if (line[i] == c) {
          if (i + 1 < line.size() && line[i + 1] == c) {
            token.push_back(c);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        token.push_back(line[i++]);
      }
      // The marker is ' whichever quote was used. It keeps an empty quoted operand as a non-empty
      // token, and a quoted -> from being taken for the arrow.
      tokens.push_back("'" + token);  // marks a quoted token
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      token.push_back(line[i++]);
    }
    tokens.push_back(token);
  }
  return tokens;
}

// Removes just the marker set by tokens_of. A bare token can never begin with a quote, so a
// leading ' is always that marker.
std::string unquote(const std::string& token) {
  return !token.empty() && token.front() == '\'' ? token.substr(1) : token;
}

// Matches by prefix after one optional sign, so "-Infinity", "NaN123" and "sNaN" all count.
bool is_special_text(const std::string& text) {
  std::string t = lower(text);
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.erase(0, 1);
  return t.rfind("inf", 0) == 0 || t.rfind("nan", 0) == 0 || t.rfind("snan", 0) == 0;
}

// Result of one vector file. Skipped cases are not part of run, and each case that ran ends either
// in passed or as one line in failures. An unreadable file leaves run at 0 with a single failure
// line.
struct FileReport {
  int run = 0;
  int passed = 0;
  std::map<std::string, int> skipped;  // reason → cases
  std::vector<std::string> failures;
  int skipped_total() const {
    int n = 0;
    for (const auto& [reason, count] : skipped) n += count;
    return n;
  }
};

// The directives in force while a file is read. A directive line changes one field, which then
// holds for all later cases until it is set again; these defaults apply up to that point.
struct Settings {
  std::int64_t precision = 9;
  DecimalRounding rounding = DecimalRounding::HalfUp;
  std::int64_t emax = 999;
  std::int64_t emin = -999;
  bool clamp = false;
  bool extended = true;
};

// Gives nullopt for an unknown name, on which run_file keeps the rounding already in force.
std::optional<DecimalRounding> rounding_named(const std::string& name) {
  static const std::map<std::string, DecimalRounding> names = {
      {"half_even", DecimalRounding::HalfEven}, {"half_up", DecimalRounding::HalfUp},
      {"half_down", DecimalRounding::HalfDown}, {"down", DecimalRounding::Down},
      {"up", DecimalRounding::Up},              {"floor", DecimalRounding::Floor},
      {"ceiling", DecimalRounding::Ceiling},    {"05up", DecimalRounding::ZeroFiveUp}};
  const auto it = names.find(lower(name));
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// Gives 0 for any other condition, error conditions included, so the caller can combine all the
// conditions with OR.
unsigned flag_named(const std::string& name) {
  const std::string n = lower(name);
  if (n == "inexact") return decimal_flags::Inexact;
  if (n == "rounded") return decimal_flags::Rounded;
  if (n == "subnormal") return decimal_flags::Subnormal;
  if (n == "underflow") return decimal_flags::Underflow;
  if (n == "clamped") return decimal_flags::Clamped;
  return 0;
}

// The failure an error condition of the vectors stands for.
std::optional<DecimalFailure> failure_named(const std::string& name) {
  const std::string n = lower(name);
  if (n == "conversion_syntax") return DecimalFailure::Unparsable;
  if (n == "division_by_zero") return DecimalFailure::DivisionByZero;
  // The vectors tell these four conditions apart, but the type reports them all as one failure.
  if (n == "invalid_operation" || n == "division_impossible" || n == "division_undefined" ||
      n == "invalid_context") {
    return DecimalFailure::InvalidOperation;
  }
  if (n == "overflow") return DecimalFailure::Overflow;
  return std::nullopt;
}

const char* failure_text(DecimalFailure f) {
  switch (f) {
    case DecimalFailure::Unparsable: return "Unparsable";
    case DecimalFailure::DivisionByZero: return "DivisionByZero";
    case DecimalFailure::InvalidOperation: return "InvalidOperation";
    case DecimalFailure::Overflow: return "Overflow";
    case DecimalFailure::TooLarge: return "TooLarge";
  }
  return "?";
}

// Runs one line of the form: id, operation, operands, "->", result, conditions. For "x1 add 1 2 ->
// 3" the arrow is token 4, the operands are 1 and 2, and no conditions follow. A line without an
// arrow, without two tokens before it or without a result is passed over uncounted.
void run_case(const std::vector<std::string>& tokens, const Settings& settings, FileReport& report) {
  const auto arrow = std::find(tokens.begin(), tokens.end(), "->");
  if (arrow == tokens.end() || arrow - tokens.begin() < 2 || arrow + 1 == tokens.end()) return;
  const std::string id = tokens[0];
  const std::string operation = lower(tokens[1]);
  std::vector<std::string> operands;
  for (auto it = tokens.begin() + 2; it != arrow; ++it) operands.push_back(*it);
  const std::string expected = unquote(*(arrow + 1));
  std::vector<std::string> conditions(arrow + 2, tokens.end());

  // Doubles as the list of supported operations: a name absent here is counted as skipped, so a
  // new operation needs an entry here as well as a branch below.
  static const std::map<std::string, int> arity = {
      {"add", 2},     {"subtract", 2},   {"multiply", 2},    {"divide", 2},
      {"divideint", 2}, {"remainder", 2}, {"quantize", 2},   {"compare", 2},
      {"tointegral", 1}, {"tointegralx", 1}, {"tosci", 1}, {"toeng", 1}, {"apply", 1}};
  const auto known = arity.find(operation);
  if (known == arity.end()) {
    ++report.skipped["operation '" + operation + "' is not one the type offers"];
    return;
  }
  if (!settings.extended) {
    ++report.skipped["subset arithmetic (extended: 0) is not offered"];
    return;
  }
  if (static_cast<int>(operands.size()) != known->second) return;
  // A case that expects a syntax error may hold text that merely begins like a special value, such
  // as "infx". It must still run, so it is exempt from the NaN and Infinity skip.
  bool syntax_case = false;
  for (const auto& c : conditions) syntax_case |= lower(c) == "conversion_syntax";
  for (const auto& operand : operands) {
    if (operand.find('#') != std::string::npos) {
      ++report.skipped["'#' operands (format-specific encodings) are not offered"];
      return;
    }
    if (is_special_text(unquote(operand)) && !syntax_case) {
      ++report.skipped["NaN or Infinity operand (the type holds finite values only)"];
      return;
    }
  }

  // Each case gets its own context, because the flags are compared exactly and must not carry over
  // from the case before. It is declared outside the try block so that the flags can be read after
  // the operation.
  std::optional<DecimalContext> context;
  try {
    context.emplace(settings.precision, settings.rounding, settings.emax, settings.emin,
                    settings.clamp);
  } catch (const DecimalError&) {
    ++report.skipped["context limits beyond the type's range"];
    return;
  }

  std::optional<DecimalFailure> expected_failure;
  unsigned expected_flags = 0;
  for (const auto& c : conditions) {
    // The first error condition decides the expected failure, while flags are gathered from every
    // condition.
    if (const auto f = failure_named(c); f && !expected_failure) expected_failure = f;
    expected_flags |= flag_named(c);
  }

  ++report.run;
  std::string got;
  std::optional<DecimalFailure> got_failure;
  try {
    std::vector<Decimal> values;
    // These three operations hand their operand to the context as text, so that the conversion
    // itself is what gets tested. For the rest, the operands are parsed without the context, and
    // its precision and rounding come in only with the operation.
    if (operation != "tosci" && operation != "toeng" && operation != "apply") {
      for (const auto& operand : operands) values.push_back(Decimal::parse(unquote(operand)));
    }
    DecimalContext& ctx = *context;
    Decimal result;
    if (operation == "add") result = ctx.add(values[0], values[1]);
    else if (operation == "subtract") result = ctx.subtract(values[0], values[1]);
    else if (operation == "multiply") result = ctx.multiply(values[0], values[1]);
    else if (operation == "divide") result = ctx.divide(values[0], values[1]);
    else if (operation == "divideint") result = ctx.divide_integer(values[0], values[1]);
    else if (operation == "remainder") result = ctx.remainder(values[0], values[1]);
    else if (operation == "quantize") result = ctx.quantize(values[0], values[1]);
    else if (operation == "compare") result = Decimal(DecimalContext::compare(values[0], values[1]));
    else if (operation == "tointegral") result = ctx.to_integral(values[0]);
    else if (operation == "tointegralx") result = ctx.to_integral(values[0], std::nullopt, true);
    else result = ctx.from_text(unquote(operands[0]));
    // Results are compared as text, so 1.0 and 1.00 differ and a wrong exponent shows even when
    // the numeric value is right.
    got = operation == "toeng" ? result.to_engineering_string() : result.to_string();
  } catch (const DecimalError& error) {
    got_failure = error.failure();
  }

  bool ok = false;
  // An expected failure needs the same failure back, and flags are then ignored. Otherwise the
  // operation must succeed with the expected text, where "?" accepts any text, and with exactly
  // the expected flags: one too many fails like one too few. An unexpected failure leaves ok
  // false.
  if (expected_failure) {
    ok = got_failure == expected_failure;
  } else if (!got_failure) {
    const unsigned got_flags = context->flags;
    ok = (expected == "?" || got == expected) && got_flags == expected_flags;
    if (!ok) got += " flags=" + std::to_string(got_flags) + " want " + std::to_string(expected_flags);
  }
  if (ok) {
    ++report.passed;
  } else {
    std::ostringstream line;
    line << id << ": got " << (got_failure ? failure_text(*got_failure) : got) << ", expected "
         << expected;
    for (const auto& c : conditions) line << ' ' << c;
    report.failures.push_back(line.str());
  }
}

FileReport run_file(const QString& path) {
  FileReport report;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    report.failures.push_back("cannot read " + path.toStdString());
    return report;
  }
  Settings settings;
  std::istringstream lines(file.readAll().toStdString());
  std::string line;
  while (std::getline(lines, line)) {
    const auto tokens = tokens_of(line);
    if (tokens.empty()) continue;
    const std::string first = lower(tokens[0]);
    // tokens_of never returns an empty token, so back() is valid here. "precision: 9" gives the
    // key "precision" and the value "9".
    if (first.back() == ':' && tokens.size() >= 2) {
      const std::string key = first.substr(0, first.size() - 1);
      const std::string value = unquote(tokens[1]);
      if (key == "precision") settings.precision = std::stoll(value);
      else if (key == "maxexponent") settings.emax = std::stoll(value);
      else if (key == "minexponent") settings.emin = std::stoll(value);
      else if (key == "clamp") settings.clamp = value == "1";
      else if (key == "extended") settings.extended = value == "1";
      else if (key == "rounding") {
        if (const auto r = rounding_named(value)) settings.rounding = *r;
      }
      // Directives with other keys end here too, so none of them is taken for a test case.
      continue;
    }
    run_case(tokens, settings, report);
  }
  return report;
}

// The parameter is the file name without its extension, so each vector file becomes a test of its
// own.
class DecimalConformance : public ::testing::TestWithParam<const char*> {};

TEST_P(DecimalConformance, 测试向量全部通过) {
  const QString dir = dectest_dir();
  const QString path = dir + QLatin1Char('/') + QString::fromLatin1(GetParam()) +
                       QStringLiteral(".decTest");
  // Missing vectors fail the test instead of skipping it, so a machine without them cannot pass
  // unnoticed.
  ASSERT_TRUE(QFileInfo::exists(path))
      << "missing " << path.toStdString()
      << " (the decimal test vectors; scripts/setup installs them, VELQUA_DECTEST_DIR overrides)";
  const FileReport report = run_file(path);
  std::cout << GetParam() << ".decTest: run " << report.run << ", passed " << report.passed
            << ", skipped " << report.skipped_total() << '\n';
  for (const auto& [reason, count] : report.skipped) {
    std::cout << "  skipped " << count << ": " << reason << '\n';
  }
  RecordProperty("run", report.run);
  RecordProperty("passed", report.passed);
  RecordProperty("skipped", report.skipped_total());
  std::string shown;
  // Prints at most 40 failures to keep the output readable; the message below still gives the full
  // number.
  for (std::size_t i = 0; i < report.failures.size() && i < 40; ++i) {
    shown += report.failures[i] + '\n';
  }
  // Without this check a file in which every case was skipped, or which could not be read, would
  // pass as 0 equal to 0.
  EXPECT_GT(report.run, 0);
  EXPECT_EQ(report.passed, report.run) << report.failures.size() << " failed:\n" << shown;
}

// Each name serves both as the file stem and as the test's suffix, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Vectors, DecimalConformance,
                         ::testing::Values("add", "subtract", "multiply", "divide", "divideint",
                                           "remainder", "quantize", "compare", "tointegral",
                                           "tointegralx", "rounding", "base"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
