#include "界面模块/通用组件/纯文本框填充.h"

#include "common/后台任务.h"

#include <QFont>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>

#include <memory>
#include <utility>

namespace 纯文本框填充_文件 {

// Below this many characters the box builds the text itself in a few
// milliseconds; the pool's round trip would only delay it.
constexpr qsizetype k长文本字数 = 20000;

// What the box's own document was set up with, for the new one.
struct 文档设置 {
  QFont font;
  QTextOption option;
  qreal margin = 0;
  qreal indent = 0;
  int maximum_blocks = 0;
  bool design_metrics = false;
  bool undo_redo = true;
};

文档设置 读取设置(const QTextDocument& document) {
  return {document.defaultFont(),      document.defaultTextOption(), document.documentMargin(),
          document.indentWidth(),      document.maximumBlockCount(), document.useDesignMetrics(),
          document.isUndoRedoEnabled()};
}

// A document made on the pool and handed to the GUI thread: dropped unused,
// it is deleted there.
struct 延后删除 {
  void operator()(QTextDocument* document) const { document->deleteLater(); }
};
using 文档 = std::unique_ptr<QTextDocument, 延后删除>;

// The fill in flight for one box, a child of it. It ends (and with it the
// task's result) when the box's text changes otherwise, when another fill
// starts or when the box goes.
class 填充 : public QObject {
 public:
  填充(QPlainTextEdit& box, std::function<void()> done)
      : QObject(&box), m_box(&box), m_was_read_only(box.isReadOnly()), m_done(std::move(done)) {
    box.setReadOnly(true);
    connect(box.document(), &QTextDocument::contentsChanged, this, [this] { 结束(); });
  }
  ~填充() override { m_token.请求取消(); }

  取消令牌 token() const { return m_token; }

  void 交付(文档 document) {
    QPlainTextEdit* box = m_box;
    QTextDocument* old = box->document();
    disconnect(old, nullptr, this, nullptr);
    // The box deletes a document of its own making as it takes another; one
    // an earlier fill gave it is the box's child and goes here.
    const bool given_earlier = old->parent() == box;
    document->setParent(box);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    box->setDocument(document.release());
    if (given_earlier) {
      old->deleteLater();
    }
    std::function<void()> done = std::move(m_done);
    结束();
    if (done) {
      done();
    }
  }

  void 结束() {
    if (m_box != nullptr) {
      m_box->setReadOnly(m_was_read_only);
    }
    deleteLater();
    m_box = nullptr;
    m_token.请求取消();
  }

 private:
  QPointer<QPlainTextEdit> m_box;
  bool m_was_read_only;
  std::function<void()> m_done;
  取消令牌 m_token;
};

填充* 进行中的填充(const QPlainTextEdit& box) {
  for (QObject* child : box.children()) {
    if (auto* fill = dynamic_cast<填充*>(child); fill != nullptr && !fill->token().已取消()) {
      return fill;
    }
  }
  return nullptr;
}

}  // namespace 纯文本框填充_文件

using namespace 纯文本框填充_文件;

void 填充纯文本框(QPlainTextEdit& box, const QString& text, std::function<void()> 填好后) {
  if (填充* earlier = 进行中的填充(box)) {
    earlier->结束();
  }
  if (text.size() < k长文本字数) {
    box.setPlainText(text);
    if (填好后) {
      填好后();
    }
    return;
  }
  auto* fill = new 填充(box, std::move(填好后));
  QThread* gui = box.thread();
  后台任务::运行(
      fill,
      [text, settings = 读取设置(*box.document()), gui](const 取消令牌& token) {
        文档 document(new QTextDocument());
        document->setDefaultFont(settings.font);
        document->setDefaultTextOption(settings.option);
        document->setDocumentMargin(settings.margin);
        document->setIndentWidth(settings.indent);
        document->setMaximumBlockCount(settings.maximum_blocks);
        document->setUseDesignMetrics(settings.design_metrics);
        if (token.已取消()) {
          throw 任务已取消();
        }
        document->setPlainText(text);
        document->setUndoRedoEnabled(settings.undo_redo);
        document->moveToThread(gui);
        return document;
      },
      [fill](文档 document) { fill->交付(std::move(document)); }, {}, fill->token());
}

bool 纯文本框填充中(const QPlainTextEdit& box) { return 进行中的填充(box) != nullptr; }
