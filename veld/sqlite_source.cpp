// An SQLite database (or GeoPackage) as a data source, read with SQLite's
// own library: the table named, the only one, or the one named like the
// file; its rows in primary-key order.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "common/files.h"
#include "common/text.h"
#include "veld/data_source.h"

namespace veld {

namespace {

// Doubles inner quotes, as SQL asks: a"b becomes "a""b". Names with spaces or keywords can then
// stand in a statement.
std::string Quoted(const std::string& identifier) {
  std::string q = "\"";
  for (char c : identifier) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string Upper(std::string s) {
  // The cast to unsigned char matters for bytes of 80h and up, since toupper is undefined for
  // negative values other than EOF.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Wider than any report: a declared width beyond it is taken as this.
constexpr int kWidestField = 30000;

// Numbers in the declared type's parentheses: VARCHAR(20), NUMERIC(8,2).
std::vector<int> TypeArguments(const std::string& type) {
  // NUMERIC(8,2) gives {8, 2}, VARCHAR(20) gives {20} and TEXT gives an empty list. Characters
  // between the numbers, signs included, are skipped.
  std::vector<int> args;
  size_t open = type.find('(');
  if (open == std::string::npos) return args;
  for (size_t i = open + 1; i < type.size() && type[i] != ')';) {
    if (!std::isdigit(static_cast<unsigned char>(type[i]))) {
      ++i;
      continue;
    }
    int n = 0;
    // The cap is applied at each digit, so a long number cannot overflow: 99999 goes 9, 99, 999,
    // 9999, 30000, and a further digit stays at 30000.
    for (; i < type.size() && std::isdigit(static_cast<unsigned char>(type[i])); ++i)
      n = std::min(n * 10 + (type[i] - '0'), kWidestField);
    args.push_back(n);
  }
  return args;
}

// Compares the whole type name, which must already be in upper case.
bool IsGeometryType(const std::string& upper) {
  for (const char* g : {"GEOMETRY", "POINT", "LINESTRING", "POLYGON", "MULTIPOINT", "MULTILINESTRING",
                        "MULTIPOLYGON", "GEOMETRYCOLLECTION", "CURVE", "SURFACE"})
    if (upper == g) return true;
  return false;
}

class Database {
 public:
  explicit Database(const std::string& path) {
    // A failed open usually still yields a handle, which holds the message and must be closed.
    // That is done here because the destructor does not run when the constructor throws.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw SourceError(why);
    }
  }
  ~Database() { sqlite3_close(db_); }
  sqlite3* get() const { return db_; }

  // The caller owns the statement and must finalize it before the database closes. Bad SQL, such
  // as a table that does not exist, throws.
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      std::string why = sqlite3_errmsg(db_);
      sqlite3_finalize(st);
      throw SourceError(why);
    }
    return st;
  }
  // The first column of every row of a query.
  std::vector<std::string> Strings(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = Prepare(sql);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      // SQLite's text lasts only until the next step, so it is copied; a NULL becomes an empty
      // string.
      const unsigned char* t = sqlite3_column_text(st, 0);
      out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw SourceError(sqlite3_errmsg(db_));
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SqliteCursor : public RowCursor {
 public:
  // Members are set up in the order they are declared, so db_ must stay before st_: the statement
  // is prepared through it.
  SqliteCursor(std::shared_ptr<Database> db, const std::string& sql, std::vector<std::string> names)
      : db_(std::move(db)), st_(db_->Prepare(sql)), names_(std::move(names)) {}
  // The statement goes first; db_ is released after this body and may then close the database.
  ~SqliteCursor() override { sqlite3_finalize(st_); }
  bool NextRow() override {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) throw SourceError(sqlite3_errmsg(db_->get()));
    return true;
  }
  bool IsNull(int c) override { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
  std::string_view Text(int c) override {
    // SQLite types each value, not the column, so a blob can turn up under a text declaration. The
    // type is asked before the text is fetched, because a conversion may change it.
    if (sqlite3_column_type(st_, c) == SQLITE_BLOB)
      throw SourceError("column " + names_[c] + " holds binary data, which cannot be printed");
    // Fetch the text before its length: a conversion to text can alter the byte count. The view
    // holds only until the cursor steps or restarts.
    const unsigned char* t = sqlite3_column_text(st_, c);
    return std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, c)));
  }
  void Restart() override { sqlite3_reset(st_); }

 private:
  std::shared_ptr<Database> db_;
  sqlite3_stmt* st_;
  std::vector<std::string> names_;
};

}  // namespace

OpenedRows OpenSqlite(const SourceName& name) {
  const std::string path = common::ResolveName(name.path);
  if (!common::FileLength(path)) throw SourceError("file not found");
  // Shared with the cursor, which goes on reading after this function returns.
  auto db = std::make_shared<Database>(path);
  // A GeoPackage lists its own tables; its other tables are its machinery.
  // Views may be named; the default is among the tables.
  std::vector<std::string> tables, views;
  try {
    // Without a gpkg_contents table, Prepare throws and the catch lists the ordinary tables. In a
    // GeoPackage views stays empty, so only tables listed there can be named.
    tables = db->Strings("SELECT table_name FROM gpkg_contents WHERE data_type IN ('features','attributes') ORDER BY 1");
  } catch (const SourceError&) {  // not a GeoPackage
    // An underscore is a wildcard in LIKE, so it is escaped; only names that begin with sqlite_,
    // SQLite's own, are left out.
    const std::string own = " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY 1";
    tables = db->Strings("SELECT name FROM sqlite_master WHERE type = 'table'" + own);
    views = db->Strings("SELECT name FROM sqlite_master WHERE type = 'view'" + own);
  }
  auto has = [](const std::vector<std::string>& names, const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  std::string table = name.part;
  if (table.empty()) {
    // For data/sales.db the stem is "sales". A single table is taken whatever its name; the stem
    // decides only among several, and must match exactly, case included.
    std::string stem = std::filesystem::path(common::Utf8(name.path)).stem().string();
    if (tables.size() == 1) table = tables[0];
    else if (has(tables, stem)) table = stem;
    else throw SourceError("name the table after a colon (" + common::Utf8(name.path) + ":TABLE); tables: " + Listed(tables));
  } else if (!has(tables, table) && !has(views, table)) {
    std::vector<std::string> all = tables;
    all.insert(all.end(), views.begin(), views.end());
    throw SourceError("no table " + table + "; tables: " + Listed(all));
  }

  OpenedRows rows;
  std::vector<std::string> names, key;
  // In each row of table_info, column 1 is the name, 2 the declared type and 5 the place in the
  // primary key, counted from 1, or 0 outside it.
  sqlite3_stmt* info = db->Prepare("PRAGMA table_info(" + Quoted(table) + ")");
  std::vector<std::pair<int, std::string>> keyed;
  while (sqlite3_step(info) == SQLITE_ROW) {
    std::string col = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
    const unsigned char* declared = sqlite3_column_text(info, 2);
    std::string type = Upper(declared ? reinterpret_cast<const char*>(declared) : "");
    int pk = sqlite3_column_int(info, 5);
    // Must come before the INT test, which POINT would pass. Skipping here keeps shapes, names and
    // the SELECT list in step, so column c means the same in all three.
    if (IsGeometryType(type)) continue;  // a GeoPackage's shapes are no values
    ColumnShape c;
    ToGb2312(CodePage::kUtf8, col, &c.name);
    std::vector<int> args = TypeArguments(type);
    // The tests run in order and the first match wins: VARCHAR(20) is text of width 20.
    if (type.find("INT") != std::string::npos) {
      c.kind = ColumnShape::kNumber;
      c.decimals = 0;
    } else if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
               type.find("TEXT") != std::string::npos) {
      c.kind = ColumnShape::kText;
      if (!args.empty()) c.width = args[0];
    } else if (type.find("BLOB") != std::string::npos) {
      sqlite3_finalize(info);
      throw SourceError("column " + col + " is " + type + ", which cannot be printed");
    } else if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
               type.find("DOUB") != std::string::npos) {
      c.kind = ColumnShape::kNumber;
    } else if (type.find("BOOL") != std::string::npos) {
      // DATETIME has to be tried before DATE, which it contains.
      c.kind = ColumnShape::kLogical;
    } else if (type.find("DATETIME") != std::string::npos || type.find("TIMESTAMP") != std::string::npos) {
      c.kind = ColumnShape::kDateTime;
    } else if (type.find("DATE") != std::string::npos) {
      c.kind = ColumnShape::kDate;
    } else if (type.find("NUM") != std::string::npos || type.find("DEC") != std::string::npos) {
      c.kind = ColumnShape::kNumber;
      // NUMERIC(8,2) gives width 8 and 2 decimals, NUMERIC(8) gives width 8 and none; a bare
      // NUMERIC leaves both as ColumnShape sets them.
      if (!args.empty()) c.width = args[0];
      if (args.size() > 1) c.decimals = args[1];
      else if (!args.empty()) c.decimals = 0;
    } else {
      c.kind = ColumnShape::kGuess;  // no declared type: the values tell
    }
    rows.shapes.push_back(c);
    names.push_back(col);
    if (pk > 0) keyed.emplace_back(pk, col);
  }
  sqlite3_finalize(info);
  // Sorts by place in the key, not in the table: PRIMARY KEY (b, a) orders by b, then a. Without a
  // key, as with a view, no ORDER BY is added and SQLite picks the order.
  std::sort(keyed.begin(), keyed.end());
  std::string list, order;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + Quoted(n);
  for (const auto& k : keyed) order += (order.empty() ? " ORDER BY " : ", ") + Quoted(k.second);
  // Reached when geometry columns are all the table has.
  if (list.empty()) throw SourceError("table " + table + " has no column that can be printed");
  rows.cursor = std::make_unique<SqliteCursor>(db, "SELECT " + list + " FROM " + Quoted(table) + order, names);
  std::vector<std::string> count = db->Strings("SELECT count(*) FROM " + Quoted(table));
  // count(*) without grouping gives exactly one row, so at(0) has a value even for an empty table.
  rows.count = std::stol(count.at(0));
  return rows;
}

}  // namespace veld
