// A spreadsheet (XLSX or ODS) as a data source, read with GDAL's OGR
// drivers: the first sheet or the one named; the first row names the
// fields; formulas give the values the workbook stored for them.
#include <cstdio>

#include "common/files.h"
#include "veld/data_source.h"
#include "veld/loaded_libraries.h"

namespace veld {

namespace {

// GDAL may hand back a null or an empty message, and either one gives the caller's own words
// instead.
std::string LastGdalError(const char* otherwise) {
  const char* m = Gdal().CPLGetLastErrorMsg();
  return m && *m ? m : otherwise;
}

class SheetCursor : public RowCursor {
 public:
  // Takes over ds, which the destructor closes. The layer belongs to the dataset and is never
  // freed by itself. fields turns a report column number into the layer's field index.
  SheetCursor(GDALDatasetH ds, OGRLayerH layer, std::vector<int> fields)
      : ds_(ds), layer_(layer), fields_(std::move(fields)) {
    Gdal().OGR_L_ResetReading(layer_);
  }
  ~SheetCursor() override {
    // The last row goes before the dataset, because a feature still refers to its layer's field
    // definitions.
    if (feature_) Gdal().OGR_F_Destroy(feature_);
    Gdal().GDALClose(ds_);
  }
  // Each row is freed before the next is fetched. At the end feature_ is null, so IsNull and Text
  // may be called only after a NextRow that returned true.
  bool NextRow() override {
    if (feature_) Gdal().OGR_F_Destroy(feature_);
    feature_ = Gdal().OGR_L_GetNextFeature(layer_);
    return feature_ != nullptr;
  }
  bool IsNull(int c) override { return !Gdal().OGR_F_IsFieldSetAndNotNull(feature_, fields_[c]); }
  std::string_view Text(int c) override {
    const int f = fields_[c];
    OGRFieldDefnH defn = Gdal().OGR_F_GetFieldDefnRef(feature_, f);
    switch (Gdal().OGR_Fld_GetType(defn)) {
      case OFTDate:
      // Both kinds give one fixed layout: a date without a time ends in 00:00:00. Fractions of a
      // second are cut off, so 59.9 prints as 59, and the time zone is dropped.
      case OFTDateTime: {
        int y, m, d, h, mi, tz;
        float sec;
        Gdal().OGR_F_GetFieldAsDateTimeEx(feature_, f, &y, &m, &d, &h, &mi, &sec, &tz);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, static_cast<int>(sec));
        text_ = buf;
        return text_;
      }
      case OFTReal: {
        char buf[40];
        // Fifteen significant digits hide binary rounding: a stored 0.1 + 0.2 gives 0.3, not
        // 0.30000000000000004.
        std::snprintf(buf, sizeof buf, "%.15g", Gdal().OGR_F_GetFieldAsDouble(feature_, f));
        text_ = buf;
        return text_;
      }
      default:
        // GDAL may reuse its string buffer, so the text is copied. The view returned lasts until
        // the next Text call on this cursor.
        text_ = Gdal().OGR_F_GetFieldAsString(feature_, f);
        return text_;
    }
  }
  void Restart() override { Gdal().OGR_L_ResetReading(layer_); }

 private:
  GDALDatasetH ds_;
  OGRLayerH layer_;
  std::vector<int> fields_;
  OGRFeatureH feature_ = nullptr;
  std::string text_;
};

}  // namespace

OpenedRows OpenSheet(const SourceName& name) {
  const std::string path = common::ResolveName(name.path);
  if (!common::FileLength(path)) throw SourceError("file not found");
  // Keeps GDAL from printing errors itself; the message can still be fetched by LastGdalError.
  Gdal().CPLSetErrorHandler(Gdal().CPLQuietErrorHandler);
  // The first row names the fields, whatever its cells hold.
  Gdal().CPLSetConfigOption("OGR_XLSX_HEADERS", "FORCE");
  Gdal().CPLSetConfigOption("OGR_ODS_HEADERS", "FORCE");
  Gdal().GDALAllRegister();
  const char* const drivers[] = {"XLSX", "ODS", nullptr};
  GDALDatasetH ds = Gdal().GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
  if (!ds) throw SourceError(LastGdalError("not a workbook GDAL can read"));
  OGRLayerH layer = nullptr;
  std::string sheets;
  // The names are collected while the dataset is open, since the error below is thrown after
  // closing it.
  for (int i = 0; i < Gdal().GDALDatasetGetLayerCount(ds); ++i)
    sheets += (sheets.empty() ? "" : ", ") + std::string(Gdal().OGR_L_GetName(Gdal().GDALDatasetGetLayer(ds, i)));
  if (name.part.empty()) layer = Gdal().GDALDatasetGetLayerCount(ds) > 0 ? Gdal().GDALDatasetGetLayer(ds, 0) : nullptr;
  else layer = Gdal().GDALDatasetGetLayerByName(ds, name.part.c_str());
  if (!layer) {
    // Until a SheetCursor owns the dataset, each failing path has to close it by hand.
    Gdal().GDALClose(ds);
    throw SourceError(name.part.empty() ? std::string("the workbook has no sheet")
                                        : "no sheet " + name.part + "; sheets: " + sheets);
  }
  OGRFeatureDefnH defn = Gdal().OGR_L_GetLayerDefn(layer);
  OpenedRows rows;
  std::vector<int> fields;
  for (int i = 0; i < Gdal().OGR_FD_GetFieldCount(defn); ++i) {
    OGRFieldDefnH f = Gdal().OGR_FD_GetFieldDefn(defn, i);
    ColumnShape c;
    ToGb2312(CodePage::kUtf8, Gdal().OGR_Fld_GetNameRef(f), &c.name);
    switch (Gdal().OGR_Fld_GetType(f)) {
      case OFTInteger:
      case OFTInteger64:
        // OGR has no boolean type of its own: it is an integer with a subtype.
        c.kind = Gdal().OGR_Fld_GetSubType(f) == OFSTBoolean ? ColumnShape::kLogical : ColumnShape::kNumber;
        c.decimals = 0;
        break;
      case OFTReal: c.kind = ColumnShape::kNumber; break;
      case OFTDate: c.kind = ColumnShape::kDate; break;
      case OFTDateTime: c.kind = ColumnShape::kDateTime; break;
      case OFTString:
      case OFTTime: c.kind = ColumnShape::kText; break;
      default: {
        // Copied before the close, which frees the definition holding the name.
        std::string column = Gdal().OGR_Fld_GetNameRef(f);
        Gdal().GDALClose(ds);
        throw SourceError("column " + column + " holds values that cannot be printed");
      }
    }
    rows.shapes.push_back(c);
    fields.push_back(i);
  }
  // TRUE asks for a count even if the whole sheet must be scanned. Counting can move the read
  // position; the cursor made next resets it.
  rows.count = static_cast<long>(Gdal().OGR_L_GetFeatureCount(layer, TRUE));
  rows.cursor = std::make_unique<SheetCursor>(ds, layer, fields);
  return rows;
}

}  // namespace veld
