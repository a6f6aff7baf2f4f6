#include "common/pdf_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "common/cjk_font.h"
#include "common/failures.h"
#include "common/row_six_rulings.h"
#include "common/ruling_shapes.h"

namespace common {

namespace {

constexpr double kMargin = 36;      // half an inch on every side
constexpr double kCellWidth = 6;    // nominal cell: one byte column
constexpr double kCellHeight = 12;  // nominal line pitch (6 lines per inch)
// A character's advance fills this much of its cells: close enough that
// text extraction sees no gap between the letters of a word.
constexpr double kFontShare = 0.95;

// UTF-8 of a pair of high bytes, cached; empty when it has no glyph to draw.
const std::string& PairText(unsigned char a, unsigned char b) {
  constexpr int kHigh = 0x100 - 0xA1;
  static std::vector<std::string> cache(kHigh * kHigh);
  static std::vector<bool> known(kHigh * kHigh, false);
  size_t slot = static_cast<size_t>((a - 0xA1) * kHigh + (b - 0xA1));
  if (!known[slot]) {
    known[slot] = true;
    const char pair[2] = {static_cast<char>(a), static_cast<char>(b)};
    std::string u = Utf8(std::string_view(pair, 2));
    // A replacement mark, a private-use code or a control prints nothing.
    bool drawable = u.size() >= 2 && u != "\xEF\xBF\xBD" &&
                    !(u.size() == 3 && static_cast<unsigned char>(u[0]) == 0xEE) &&
                    !(u.size() == 3 && static_cast<unsigned char>(u[0]) == 0xEF &&
                      static_cast<unsigned char>(u[1]) < 0xA4);
    if (drawable) cache[slot] = u;
  }
  return cache[slot];
}

// Where a glyph narrower than its cells stands in them: 0 at their left,
// 1 at their right. Opening marks lean on the text after them, closing
// marks and the stops on the text before, as Chinese is set; the rest are
// centred.
double Slack(const std::string& text, size_t byte) {
  static const std::vector<std::string_view> opening = {"\u2018", "\u201C", "\uFF08"};
  static const std::vector<std::string_view> closing = {
      "\u2019", "\u201D", "\uFF09", "\uFF0C", "\uFF1A", "\uFF1B", "\uFF01", "\uFF1F"};
  std::string_view ch = std::string_view(text).substr(byte, 3);
  if (std::find(opening.begin(), opening.end(), ch) != opening.end()) return 1;
  if (std::find(closing.begin(), closing.end(), ch) != closing.end()) return 0;
  return 0.5;
}

// Smaller than this the text is no longer comfortable to read (6.8 pt):
// a page that would need less is cut into strips of columns instead.
constexpr double kReadableScale = 0.6;
// A page a little longer than the paper is made this much smaller at most
// to stay one sheet; a longer one is broken at the paper's height.
constexpr double kHeightGive = 0.8;

struct Geometry {
  double left, top, cellW, cellH, fontSize;
};

Geometry GeometryAt(double scale) {
  const double w = kCellWidth * scale, h = kCellHeight * scale;
  return Geometry{kMargin, kMargin, w, h, 2 * w * kFontShare};
}

// How one printed page goes onto sheets of paper: turned or not, at one
// scale, cut into runs of rows and strips of columns where it must be.
struct SheetPlan {
  bool turned = false;
  double scale = 1;
  size_t rowsPerSheet = 1, runs = 1;     // runs of rows, one below the other
  size_t colsPerStrip = 1, strips = 1;   // strips of columns, side by side
  size_t sheets() const { return runs * strips; }
};

SheetPlan PlanOn(size_t rows, size_t cols, double width, double height, bool turned) {
  const double roomW = width - 2 * kMargin, roomH = height - 2 * kMargin;
  SheetPlan plan;
  plan.turned = turned;
  double byWidth = std::min(1.0, roomW / (cols * kCellWidth));
  plan.colsPerStrip = cols;
  if (byWidth < kReadableScale) {
    byWidth = kReadableScale;
    plan.colsPerStrip = std::max<size_t>(2, static_cast<size_t>(roomW / (kCellWidth * byWidth)));
    plan.strips = (cols + plan.colsPerStrip - 1) / plan.colsPerStrip;
  }
  const double byHeight = roomH / (rows * kCellHeight);
  if (std::min(byWidth, byHeight) >= std::max(kReadableScale, kHeightGive * byWidth)) {
    plan.scale = std::min(byWidth, byHeight);
    plan.rowsPerSheet = rows;
  } else {
    plan.scale = byWidth;
    plan.rowsPerSheet = std::max<size_t>(1, static_cast<size_t>(roomH / (kCellHeight * byWidth) + 1e-9));
  }
  plan.runs = (rows + plan.rowsPerSheet - 1) / plan.rowsPerSheet;
  return plan;
}

// The paper as it is, or turned when that takes fewer sheets or a larger
// scale: each page on its own, so that one wide page does not shrink the rest.
SheetPlan PlanPage(const PrintedPage& page, const Paper& paper) {
  size_t cols = 1;
  for (const Bytes& line : page) cols = std::max(cols, TrimRight(line).size());
  const size_t rows = std::max<size_t>(1, page.size());
  const SheetPlan upright = PlanOn(rows, cols, paper.width, paper.height, false);
  if (upright.scale >= 1 && upright.sheets() == 1) return upright;
  const SheetPlan turned = PlanOn(rows, cols, paper.height, paper.width, true);
  if (turned.sheets() != upright.sheets()) return turned.sheets() < upright.sheets() ? turned : upright;
  return turned.scale > upright.scale + 1e-9 ? turned : upright;
}

// Columns [from, from + count) of a line; a character cut at the strip's
// left edge leaves a blank, one that begins at its last column is drawn
// whole (into the margin).
Bytes ColumnStrip(const Bytes& line, size_t from, size_t count) {
  if (from >= line.size()) return Bytes();
  size_t start = from, end = std::min(line.size(), from + count);
  Bytes strip;
  if (start > 0 && IsSecondByte(line, static_cast<int>(start) + 1)) {
    strip = " ";
    ++start;
  }
  if (end < line.size() && end > start && IsHighByte(static_cast<unsigned char>(line[end - 1])) &&
      !IsSecondByte(line, static_cast<int>(end)))
    ++end;
  return strip + line.substr(start, end > start ? end - start : 0);
}

// The characters of a line that are drawn as glyphs, with the cell
// column and span of every byte of their UTF-8 text. Blank cells between
// them become blanks of the text, so that extracted text keeps its gaps.
struct LineGlyphs {
  std::string text;
  std::vector<int> col, span;
  void Add(std::string_view utf8, int c, int s) {
    text.append(utf8);
    col.insert(col.end(), utf8.size(), c);
    span.insert(span.end(), utf8.size(), s);
  }
};

struct RulingCell {
  int col;
  RulingShape shape;
};

// The dash (A1AA): its glyph is stretched over both cells, so that a
// "——" is one unbroken line as Chinese sets it.
constexpr unsigned char kDash[] = {0xA1, 0xAA};

// rowSix: per byte, whether a row-06 code of line type 2 there is a ruling.
void SplitLine(std::string_view line, const std::vector<bool>& rowSix, LineGlyphs* glyphs,
               std::vector<RulingCell>* rulings, std::vector<int>* dashes) {
  int col = 0, nextFree = -1;  // nextFree: first column after the last glyph
  auto pad = [&] {
    if (nextFree >= 0)
      for (int c = nextFree; c < col; ++c) glyphs->Add(" ", c, 1);
  };
  auto addGlyph = [&](std::string_view utf8, int span) {
    pad();
    glyphs->Add(utf8, col, span);
    nextFree = col + span;
  };
  for (size_t i = 0; i < line.size();) {
    unsigned char a = static_cast<unsigned char>(line[i]);
    if (IsHighByte(a) && i + 1 < line.size() && IsHighByte(static_cast<unsigned char>(line[i + 1]))) {
      unsigned char b = static_cast<unsigned char>(line[i + 1]);
      std::optional<RulingShape> shape = RulingShapeOf(a, b);
      if (shape && (a != 0xA6 || rowSix[i])) {
        rulings->push_back({col, *shape});
      } else if (a == kDash[0] && b == kDash[1]) {
        pad();  // the line's text runs on up to the dash, which is drawn by itself
        dashes->push_back(col);
        nextFree = col + 2;
      } else if (const std::string& u = PairText(a, b); !u.empty()) {
        addGlyph(u, 2);
      }
      col += 2;
      i += 2;
      continue;
    }
    // Printable ASCII; blanks, control bytes and a lone high byte leave
    // their cell empty.
    if (a > 0x20 && a < 0x7F) addGlyph(line.substr(i, 1), 1);
    ++col;
    ++i;
  }
}

// Joins rectangles of the same breadth that touch or overlap along one
// axis: a ruling that runs on through many cells becomes one rectangle.
void JoinAlong(std::vector<Rect>* rects, bool down) {
  constexpr double kTouch = 1e-6;
  auto across = [down](const Rect& r) { return down ? std::pair{r.x, r.w} : std::pair{r.y, r.h}; };
  auto start = [down](const Rect& r) { return down ? r.y : r.x; };
  auto length = [down](Rect& r) -> double& { return down ? r.h : r.w; };
  std::sort(rects->begin(), rects->end(), [&](const Rect& a, const Rect& b) {
    return across(a) != across(b) ? across(a) < across(b) : start(a) < start(b);
  });
  std::vector<Rect> joined;
  for (Rect r : *rects) {
    if (!joined.empty()) {
      Rect& last = joined.back();
      double end = start(last) + length(last);
      if (across(last) == across(r) && start(r) <= end + kTouch) {
        length(last) = std::max(end, start(r) + length(r)) - start(last);
        continue;
      }
    }
    joined.push_back(r);
  }
  rects->swap(joined);
}

struct PangoDeleter {
  void operator()(PangoContext* p) const { g_object_unref(p); }
  void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
  void operator()(PangoAttrList* p) const { pango_attr_list_unref(p); }
  void operator()(PangoGlyphString* p) const { pango_glyph_string_free(p); }
};
template <typename T>
using PangoPtr = std::unique_ptr<T, PangoDeleter>;

class Renderer {
 public:
  Renderer(cairo_t* cr, const Geometry& g, double scale, bool lineTypeTwo)
      : cr_(cr), g_(g), scale_(scale), widths_(StrokeWidthsFor(g.cellH)), lineTypeTwo_(lineTypeTwo) {
    static PangoFontMap* fontMap = [] {
      PangoFontMap* map = pango_cairo_font_map_new();
      pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
      return map;
    }();
    context_.reset(pango_font_map_create_context(fontMap));
    cairo_font_options_t* options = cairo_font_options_create();
    // Outlines at their true widths: glyph positions come from the grid.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_language(context_.get(), pango_language_from_string("zh-cn"));
    font_.reset(pango_font_description_new());
    pango_font_description_set_family(font_.get(), ChineseFontFamily().c_str());
    pango_font_description_set_absolute_size(font_.get(), g.fontSize * PANGO_SCALE);
    pango_context_set_font_description(context_.get(), font_.get());
    PangoFontMetrics* m = pango_context_get_metrics(context_.get(), font_.get(), nullptr);
    double ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    double descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    pango_font_metrics_unref(m);
    baseline_ = (g.cellH - (ascent + descent)) / 2 + ascent;
    attrs_.reset(pango_attr_list_new());
  }

  double Scale() const { return scale_; }

  void Page(const PrintedPage& page) {
    std::vector<Rect> strokes;
    const std::vector<std::vector<bool>> rowSix =
        RowSixRulings(std::vector<std::string_view>(page.begin(), page.end()), lineTypeTwo_);
    for (size_t r = 0; r < page.size(); ++r) {
      const double y = g_.top + r * g_.cellH;
      LineGlyphs glyphs;
      std::vector<RulingCell> rulings;
      std::vector<int> dashes;
      SplitLine(page[r], rowSix[r], &glyphs, &rulings, &dashes);
      if (!glyphs.text.empty()) Text(glyphs, y);
      for (int col : dashes) Dash(col, y);
      for (const RulingCell& c : rulings) {
        std::vector<Rect> rects =
            RulingRects(c.shape, X(c.col), y, X(c.col + 2) - X(c.col), g_.cellH, widths_);
        strokes.insert(strokes.end(), rects.begin(), rects.end());
      }
    }
    // Arms that continue each other become one rectangle, and all are
    // filled as one path: no seam between the cells of a ruling.
    JoinAlong(&strokes, true);
    JoinAlong(&strokes, false);
    cairo_new_path(cr_);
    for (const Rect& rc : strokes) cairo_rectangle(cr_, rc.x, rc.y, rc.w, rc.h);
    cairo_fill(cr_);
    cairo_show_page(cr_);
  }

 private:
  double X(int col) const { return g_.left + col * g_.cellW; }

  // Shapes the line's text and moves every glyph onto its cells, centred
  // in them; the text stays attached for search and copy.
  void Text(const LineGlyphs& line, double y) {
    ForEachShapedItem(line.text, [&](PangoItem* item, PangoGlyphString* glyphs) {
      const int n = glyphs->num_glyphs;
      std::vector<double> at(n);
      for (int j = 0; j < n; ++j) {
        const PangoGlyphInfo& info = glyphs->glyphs[j];
        double advance = info.geometry.width / double(PANGO_SCALE);
        int byte = item->offset + glyphs->log_clusters[j];
        if (j > 0 && glyphs->log_clusters[j] == glyphs->log_clusters[j - 1]) {
          at[j] = at[j - 1] + glyphs->glyphs[j - 1].geometry.width / double(PANGO_SCALE);
        } else {
          double room = line.span[byte] * g_.cellW - advance;
          at[j] = X(line.col[byte]) + (room > 0 ? room * Slack(line.text, byte) : room / 2);
        }
      }
      for (int j = 0; j + 1 < n; ++j)
        glyphs->glyphs[j].geometry.width = static_cast<int>(std::lround((at[j + 1] - at[j]) * PANGO_SCALE));
      if (n > 0) {
        cairo_move_to(cr_, at[0], y + baseline_);
        Show(line.text, item, glyphs);
      }
    });
  }

  // One dash glyph, stretched across its two cells; the text stays with it.
  void Dash(int col, double y) {
    const std::string& dash = PairText(kDash[0], kDash[1]);
    ForEachShapedItem(dash, [&](PangoItem* item, PangoGlyphString* glyphs) {
      PangoRectangle ink;
      pango_glyph_string_extents(glyphs, item->analysis.font, &ink, nullptr);
      if (glyphs->num_glyphs > 0 && ink.width > 0) {
        // The ink, not the advance, fills the cells: dashes in a row touch.
        double inkX = ink.x / double(PANGO_SCALE), inkW = ink.width / double(PANGO_SCALE);
        double stretch = 2 * g_.cellW / inkW;
        cairo_save(cr_);
        cairo_translate(cr_, X(col) - inkX * stretch, y + baseline_);
        cairo_scale(cr_, stretch, 1);
        cairo_move_to(cr_, 0, 0);
        Show(dash, item, glyphs);
        cairo_restore(cr_);
      }
    });
  }

  // Itemizes and shapes text, handing each item with its glyphs to use.
  template <typename Use>
  void ForEachShapedItem(const std::string& text, Use use) {
    const char* s = text.c_str();
    const int length = static_cast<int>(text.size());
    GList* items = pango_itemize(context_.get(), s, 0, length, attrs_.get(), nullptr);
    for (GList* l = items; l; l = l->next) {
      PangoItem* item = static_cast<PangoItem*>(l->data);
      PangoPtr<PangoGlyphString> glyphs(pango_glyph_string_new());
      pango_shape_full(s + item->offset, item->length, s, length, &item->analysis, glyphs.get());
      use(item, glyphs.get());
      pango_item_free(item);
    }
    g_list_free(items);
  }

  // Draws the glyphs at the current point, the text attached.
  void Show(const std::string& text, PangoItem* item, PangoGlyphString* glyphs) {
    PangoGlyphItem run{};
    run.item = item;
    run.glyphs = glyphs;
    pango_cairo_show_glyph_item(cr_, text.c_str(), &run);
  }

  cairo_t* cr_;
  Geometry g_;
  double scale_;
  StrokeWidths widths_;
  bool lineTypeTwo_;
  double baseline_ = 0;
  PangoPtr<PangoContext> context_;
  PangoPtr<PangoFontDescription> font_;
  PangoPtr<PangoAttrList> attrs_;
};

// Hands Cairo's bytes to the sink; what the sink throws waits in *failure
// until Cairo has returned, since it cannot pass through Cairo's frames.
struct SinkClosure {
  PdfSink sink;
  std::exception_ptr failure;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  SinkClosure* to = static_cast<SinkClosure*>(closure);
  if (to->failure) return CAIRO_STATUS_WRITE_ERROR;
  try {
    to->sink(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (...) {
    to->failure = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void Check(cairo_status_t status, const SinkClosure& to) {
  if (to.failure) std::rethrow_exception(to.failure);
  if (status != CAIRO_STATUS_SUCCESS)
    throw FileError(std::string("cannot make the PDF: ") + cairo_status_to_string(status));
}

}  // namespace

std::optional<Paper> PaperNamed(std::string_view name) {
  std::string up = UpcaseAscii(name);
  bool landscape = false;
  if (size_t dash = up.find("-LANDSCAPE"); dash != std::string::npos && dash + 10 == up.size()) {
    landscape = true;
    up.erase(dash);
  }
  struct Size {
    const char* name;
    double w, h;
  };
  static constexpr Size kSizes[] = {{"A4", 595.276, 841.89}, {"A3", 841.89, 1190.551},
                                    {"A5", 419.528, 595.276}, {"B5", 498.898, 708.661},
                                    {"LETTER", 612, 792},      {"LEGAL", 612, 1008}};
  for (const Size& s : kSizes)
    if (up == s.name) return landscape ? Paper{s.h, s.w} : Paper{s.w, s.h};
  return std::nullopt;
}

std::string PdfFit::Notice() const {
  std::string parts;
  auto add = [&](int n, const std::string& what) {
    if (n == 0) return;
    parts += (parts.empty() ? "" : ", ") + std::to_string(n) + (n == 1 ? " page " : " pages ") + what;
  };
  char smallest[16];
  std::snprintf(smallest, sizeof smallest, "%d%%", static_cast<int>(smallestScale * 100 + 0.5));
  add(scaled, std::string("made smaller (to ") + smallest + ")");
  add(turned, "turned to landscape");
  add(broken, "broken at the paper's height");
  add(cut, "cut into strips of columns");
  return parts.empty() ? "" : "PDF: " + parts + " to fit the paper";
}

struct PdfWriter::State {
  SinkClosure to;
  Paper paper;
  bool lineTypeTwo = false;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::unique_ptr<Renderer> renderer;
  PdfFit fit;
  bool anyPage = false, finished = false;

  ~State() {
    // A document given up unfinished: Cairo's last bytes go nowhere.
    if (!finished) to.sink = [](std::string_view) {};
    renderer.reset();
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

PdfWriter::PdfWriter(PdfSink sink, const Paper& paper, const std::string& titleUtf8, bool lineTypeTwo)
    : state_(std::make_unique<State>()) {
  ChineseFontFamily();  // no font: fail before anything is made
  State& s = *state_;
  s.to.sink = std::move(sink);
  s.paper = paper;
  s.lineTypeTwo = lineTypeTwo;
  s.surface = cairo_pdf_surface_create_for_stream(WriteToSink, &s.to, paper.width, paper.height);
  s.cr = cairo_create(s.surface);
  Check(cairo_surface_status(s.surface), s.to);
  if (!titleUtf8.empty()) cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_TITLE, titleUtf8.c_str());
  cairo_set_source_rgb(s.cr, 0, 0, 0);
}

PdfWriter::~PdfWriter() = default;

const PdfFit& PdfWriter::Fit() const { return state_->fit; }

void PdfWriter::AddPage(const PrintedPage& page) {
  State& s = *state_;
  const SheetPlan plan = PlanPage(page, s.paper);
  if (!s.renderer || plan.scale != s.renderer->Scale())
    s.renderer = std::make_unique<Renderer>(s.cr, GeometryAt(plan.scale), plan.scale, s.lineTypeTwo);
  if (plan.turned) cairo_pdf_surface_set_size(s.surface, s.paper.height, s.paper.width);
  else cairo_pdf_surface_set_size(s.surface, s.paper.width, s.paper.height);
  for (size_t run = 0; run < plan.runs; ++run)
    for (size_t strip = 0; strip < plan.strips; ++strip) {
      const size_t first = run * plan.rowsPerSheet, last = std::min(page.size(), first + plan.rowsPerSheet);
      PrintedPage sheet;
      for (size_t r = first; r < last; ++r)
        sheet.push_back(plan.strips == 1 ? page[r]
                                         : ColumnStrip(page[r], strip * plan.colsPerStrip, plan.colsPerStrip));
      s.renderer->Page(sheet);
    }
  s.anyPage = true;
  s.fit.scaled += plan.scale < 1;
  s.fit.smallestScale = std::min(s.fit.smallestScale, plan.scale);
  s.fit.turned += plan.turned;
  s.fit.broken += plan.runs > 1;
  s.fit.cut += plan.strips > 1;
  Check(cairo_status(s.cr), s.to);
}

void PdfWriter::Finish() {
  State& s = *state_;
  if (s.finished) return;
  if (!s.anyPage) AddPage(PrintedPage());
  s.finished = true;
  Check(cairo_status(s.cr), s.to);
  s.renderer.reset();
  cairo_destroy(s.cr);
  s.cr = nullptr;
  cairo_surface_finish(s.surface);
  Check(cairo_surface_status(s.surface), s.to);
}

std::string RenderPdf(const std::vector<PrintedPage>& pages, const Paper& paper,
                      const std::string& titleUtf8, bool lineTypeTwo, PdfFit* fit) {
  std::string pdf;
  PdfWriter writer([&pdf](std::string_view bytes) { pdf.append(bytes); }, paper, titleUtf8, lineTypeTwo);
  for (const PrintedPage& page : pages) writer.AddPage(page);
  writer.Finish();
  if (fit) *fit = writer.Fit();
  return pdf;
}

}  // namespace common
