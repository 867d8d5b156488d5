/*
 * Checks the built-in table of 19 lotteries and the override file that can change the codes they
 * are queried under. The fixture writes a JSON file and names it through an environment variable;
 * the lookups then lay its entries over the built-in table. A file that can't be used raises an
 * error from the direct read, while the lookups log it and answer from the built-in table. The
 * last tests change the file between and during lookups.
 */
#include "common/json_file.h"
#include "support/test_runtime.h"
#include "日志模块/日志工具.h"
#include "网络数据平台/default_lottery_config.h"

#include <QFile>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Writes an override file and points the program at it for the test's scope.
class 多趣映射 : public ::testing::Test {
 protected:
  void 写入(const QByteArray& content) {
    const QString file = test_runtime::fresh_dir("mapping") + "/多趣彩种映射.json";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    // The lookups have to trim the path, padded here with two spaces on each side. A second call
    // destroys the earlier ScopedEnv before making the new one, so a test can move on to another
    // file.
    env.emplace("Velqua多趣映射文件", "  " + file + "  ");
    current = file;
  }
  // Changes the file the program was pointed at, where it is.
  void 改写(const QByteArray& content) {
    QFile out(current);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }
  std::optional<ScopedEnv> env;
  QString current;
};

// The lines the lottery table's logger writes while it lives.
class 彩种配置日志 {
 public:
  // Keeps the bare message text of the last 16 messages. spdlog does not lock a logger's sink
  // list, so make and destroy this object while no other thread logs through that logger.
  彩种配置日志() : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16)) {
    m_sink->set_pattern("%v");
    获取日志器("网络数据平台.彩种配置")->sinks().push_back(m_sink);
  }
  ~彩种配置日志() {
    // The logger holds its own shared reference to the sink, so without the erase it would go on
    // filling the buffer after this object is gone.
    auto& sinks = 获取日志器("网络数据平台.彩种配置")->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
  }
  std::vector<std::string> 记录() const { return m_sink->last_formatted(); }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

TEST(正式彩种表, 表的结构与默认值) {
  ASSERT_EQ(正式彩种分类().size(), 4u);
  QStringList categories;
  for (const auto& category : 正式彩种分类()) {
    categories << category.分类名称;
  }
  EXPECT_EQ(categories, QStringList({"分分彩", "极速彩", "时时彩", "福体彩"}));
  const auto& list = 正式彩种配置列表();
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(list.front().彩种代码, "trx_ffc");
  EXPECT_EQ(list.back().彩种代码, "fc3d");
  EXPECT_EQ(DEFAULT_LOTTERY_CODE(), "trx_ffc");
  EXPECT_EQ(默认彩种名称(), "波场分分彩");
  for (const auto& item : list) {
    EXPECT_EQ(item.多趣名称, item.彩种名称);
    EXPECT_FALSE(item.多趣代码已核对);
    EXPECT_FALSE(item.多趣代码允许共享);
    EXPECT_FALSE(item.默认来源名称.isEmpty());
  }
  // hash_3fc has a code of its own. eth_ffc is not in the table, yet its lookup gives the trimmed
  // input back instead of failing; asking for its whole entry, below, gives nothing.
  EXPECT_EQ(get_duoqu_api_code("hash_3fc"), "TRON3-Hash");
  EXPECT_EQ(get_duoqu_api_code("trx_30s"), "trx_30s");
  EXPECT_EQ(get_duoqu_api_code("  eth_ffc "), "eth_ffc");
  EXPECT_EQ(获取正式彩种配置(" hash_5fc ")->默认来源名称, "全球统计TRX哈希");
  EXPECT_EQ(获取正式彩种配置("qiqu_qq_ffc")->默认来源名称, "奇趣QQ统计");
  EXPECT_FALSE(获取正式彩种配置("eth_ffc"));

  const auto dict = 生成彩票配置字典();
  ASSERT_EQ(dict.size(), 19u);
  const auto& pl3 = dict["pl3"];
  EXPECT_EQ(pl3["columns"], 3);
  EXPECT_EQ(pl3["category"], "福体彩");
  EXPECT_EQ(pl3["frequency_seconds"], 86400);
  std::vector<std::string> keys;
  for (const auto& [key, value] : pl3.items()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys,
            (std::vector<std::string>{"name", "columns", "category", "frequency_seconds", "source",
                                      "duoqu_name", "duoqu_code", "duoqu_code_verified",
                                      "duoqu_code_allow_shared", "description"}));
}

TEST_F(多趣映射, 对象形式改写代码且标记已核对) {
  // Keys are trimmed, and a bare string both sets the code and marks it verified. In the object
  // form "未核对" and "maybe" count as false and the number 1 as true. An empty code leaves bnb_ffc
  // with its own.
  写入(R"({"彩种映射": {" tw_5fc ": "TW5", "eth_ffc": "X",
           "hash_ffc": {"duoqu_name": "哈希1", "verified": "未核对", "allow_shared": 1},
           "bnb_ffc": {"code": "", "已核对": "maybe"}}})");
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "TW5");
  EXPECT_TRUE(多趣接口代码是否已核对("tw_5fc"));
  const auto tw = *获取正式彩种配置("tw_5fc");
  EXPECT_EQ(tw.彩种名称, "台湾5分彩");
  EXPECT_EQ(tw.说明, "五位数字，约 5 分钟一期");
  const auto hash = *获取正式彩种配置("hash_ffc");
  EXPECT_EQ(hash.多趣名称, "哈希1");
  EXPECT_FALSE(hash.多趣代码已核对);
  EXPECT_TRUE(hash.多趣代码允许共享);
  const auto bnb = *获取正式彩种配置("bnb_ffc");
  EXPECT_EQ(bnb.多趣代码, "bnb_ffc");
  EXPECT_FALSE(bnb.多趣代码已核对);
  const auto list = 获取有效正式彩种配置列表();
  ASSERT_EQ(list.size(), 19u);  // never adds a lottery
  for (const auto& item : list) {
    EXPECT_NE(item.彩种代码, "eth_ffc");
  }
}

TEST_F(多趣映射, 列表形式按显示名称找到彩种) {
  // An item names its lottery by display name or by internal code, the latter under either of two
  // keys. The last two items both mean pl3, so P3 gives way to P3b.
  写入(R"([{"name": "奇趣QQ分分彩", "code": "QQ1", "已核对": "是"},
          {"彩种代码": "pl3", "多趣代码": "P3"}, {"内部代码": "pl3", "多趣代码": "P3b"}])");
  EXPECT_EQ(获取多趣接口代码("qiqu_qq_ffc"), "QQ1");
  EXPECT_TRUE(多趣接口代码是否已核对("qiqu_qq_ffc"));
  EXPECT_EQ(获取多趣接口代码("pl3"), "P3b");  // a later item replaces an earlier one
}

TEST_F(多趣映射, 损坏的文件给出原因且内置表照常可用) {
  const struct {
    QByteArray content;
    const char* message;
  } cases[] = {
      {"42", "多趣映射文件格式错误：根节点必须是对象或列表"},
      {R"("text")", "多趣映射文件格式错误：根节点必须是对象或列表"},
      {R"({"pl3": 5})", "多趣映射文件格式错误：pl3 的配置必须是字符串或对象"},
      {R"([1])", "多趣映射文件格式错误：列表项必须是对象"},
      {R"([{"name": "不存在的彩"}])", "多趣映射文件格式错误：无法识别内部彩种代码，项目="},
      {"{not json", "读取多趣映射文件失败："},
  };
  for (const auto& c : cases) {
    写入(c.content);
    try {
      读取多趣映射设置();
      ADD_FAILURE() << c.message;
    } catch (const 多趣映射文件错误& error) {
      EXPECT_TRUE(error.消息().startsWith(QString::fromUtf8(c.message)))
          << error.消息().toStdString();
    }
    // The program goes on with the built-in table.
    EXPECT_EQ(获取有效正式彩种配置列表(), 正式彩种配置列表());
    // This tells the built-in table from a mere echo of the input, which would give hash_3fc.
    EXPECT_EQ(获取多趣接口代码("hash_3fc"), "TRON3-Hash");
  }
}

// The list is read once per state of the file: a lookup after the file was
// changed, removed or broken sees that, and a broken file is logged.
TEST_F(多趣映射, 文件改过后的查询看到新内容) {
  写入(R"({"tw_5fc": "A1"})");
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "A1");
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "A1");
  改写(R"({"tw_5fc": {"code": "B22", "verified": false}})");
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "B22");
  EXPECT_FALSE(多趣接口代码是否已核对("tw_5fc"));

  ASSERT_TRUE(QFile::remove(current));
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "tw_5fc");
  EXPECT_EQ(获取有效正式彩种配置列表(), 正式彩种配置列表());

  // Attached only now, so the lookups made while the file was missing can't add to the count
  // below.
  const 彩种配置日志 log;
  改写("{broken");
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "tw_5fc");
  EXPECT_EQ(获取有效正式彩种配置列表(), 正式彩种配置列表());
  // Two lookups met the broken file but one line is expected: the failure is logged once for that
  // state of the file, not once per lookup.
  const std::vector<std::string> lines = log.记录();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.front().find(current.toStdString()), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find("使用内置彩种表"), std::string::npos) << lines.front();

  改写(R"({"tw_5fc": "C333"})");
  EXPECT_EQ(获取正式彩种配置("tw_5fc")->多趣代码, "C333");
  // Pointed at another file, the lookups follow it.
  写入(R"({"tw_5fc": "D4"})");
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "D4");
}

// Lookups on other threads while the file changes see one state of it or
// the next, never a mix, and the last one once it stays.
TEST_F(多趣映射, 别的线程查询时文件在变) {
  // Within one state both codes share what follows their first letter: A1 with P1, B22 with Q22,
  // B333 with Q333. Different tails mean a reader saw two states at once.
  写入(R"({"tw_5fc": "A1", "pl3": "P1"})");
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        // Both codes must come from one returned list; two separate lookups could fall on either
        // side of a replacement and rightly differ.
        const auto list = 获取有效正式彩种配置列表();
        QString tw;
        QString pl3;
        for (const auto& item : list) {
          if (item.彩种代码 == "tw_5fc") tw = item.多趣代码;
          if (item.彩种代码 == "pl3") pl3 = item.多趣代码;
        }
        if (tw.mid(1) != pl3.mid(1)) ++mixed;
      }
    });
  }
  for (int n = 0; n < 40; ++n) {
    // Even steps write 22 and odd ones 333, so the last, n = 39, leaves the B333 and Q333 expected
    // at the end.
    const QByteArray step = QByteArray::number(n % 2 == 0 ? 22 : 333);
    // Replaced whole, as an editor saves: a reader never meets half a file.
    ASSERT_TRUE(json_file::write_bytes_atomic(
        current, R"({"tw_5fc": "B)" + step + R"(", "pl3": "Q)" + step + R"("})"));
  }
  // The readers loop until this is set, so joining them first would never return.
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(获取多趣接口代码("tw_5fc"), "B333");
  EXPECT_EQ(获取多趣接口代码("pl3"), "Q333");
}

}  // namespace
