#include "ledger/selection_sql.h"

#include "ledger/record_columns.h"

namespace {

// A list of places as the dialect takes a list in one bound value.
std::string PlaceList(const std::vector<int>& places, SqlDialect dialect) {
    std::string list = dialect == SqlDialect::Sqlite ? "[" : "{";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i != 0) list += ",";
        list += std::to_string(places[i]);
    }
    list += dialect == SqlDialect::Sqlite ? "]" : "}";
    return list;
}

std::string InList(const char* expression, const char* bind, bool in, SqlDialect dialect) {
    const std::string e = expression;
    if (dialect == SqlDialect::Sqlite) {
        return e + (in ? " IN" : " NOT IN") + " (SELECT value FROM json_each(:" + bind + "))";
    }
    return e + (in ? " = ANY" : " <> ALL") + "(CAST(:" + bind + " AS integer[]))";
}

// Names as shown: the database's for a place it knows, else the kept ones.
std::string NameMatch(const char* side, SqlDialect dialect) {
    const std::string s = side;
    const std::string place = "(" + s + "_route * 1000 + " + s + "_gate)";
    const char* like = dialect == SqlDialect::Sqlite ? " LIKE :like ESCAPE '\\'" : " ILIKE :like ESCAPE '\\'";
    return InList(place.c_str(), "named", true, dialect) + " OR (" + InList(place.c_str(), "known", false, dialect) +
           " AND (COALESCE(" + s + "_route_name, 'NONE')" + like + " OR COALESCE(" + s + "_gate_name, 'NONE')" + like +
           "))";
}

// A text for LIKE that holds its own % and _ as they are.
std::string LikePattern(const std::string& text) {
    std::string pattern = "%";
    for (const char ch : text) {
        if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
        pattern += ch;
    }
    return pattern + "%";
}

}  // namespace

void AppendWhere(SqlStatement& statement, const RecordSelection& selection, SqlDialect dialect) {
    std::string where;
    const auto add = [&](const std::string& condition) { where += (where.empty() ? " WHERE " : " AND ") + condition; };
    if (selection.from) {
        add("date >= :from");
        statement.Bind("from", IsoDate(*selection.from));
    }
    if (selection.to) {
        add("date <= :to");
        statement.Bind("to", IsoDate(*selection.to));
    }
    if (selection.vehicle) {
        add("vehicle = :vehicle");
        statement.Bind("vehicle", *selection.vehicle);
    }
    if (selection.time) {
        add("time = :at_time");
        statement.Bind("at_time", IsoTime(*selection.time));
    }
    switch (selection.use) {
    case UseFilter::Any:
        break;
    case UseFilter::Business:
        add("use = 'business'");
        break;
    case UseFilter::Private:
        add("use = 'private'");
        break;
    case UseFilter::Unmarked:
        add("use IS NULL");
        break;
    }
    if (!selection.withHidden) add(dialect == SqlDialect::Sqlite ? "hidden = 0" : "NOT hidden");
    if (!selection.place.Empty()) {
        const PlaceFilter& place = selection.place;
        std::string any;
        if (place.number) {
            any = "entry_route = :number OR entry_gate = :number OR exit_route = :number OR exit_gate = :number OR ";
            statement.Bind("number", std::int64_t{*place.number});
        }
        any += NameMatch("entry", dialect) + " OR " + NameMatch("exit", dialect);
        add("(" + any + ")");
        statement.Bind("named", PlaceList(place.namedPlaces, dialect));
        statement.Bind("known", PlaceList(place.knownPlaces, dialect));
        statement.Bind("like", LikePattern(place.text));
    }
    statement.text += where;
}

std::string OrderBy(const RecordSort& sort) {
    const char* way = sort.descending ? " DESC" : "";
    const std::string w = way;
    switch (sort.by) {
    case RecordOrder::Entry:
        return " ORDER BY entry_route" + w + ", entry_gate" + w + ", date, time, id";
    case RecordOrder::Exit:
        return " ORDER BY exit_route" + w + ", exit_gate" + w + ", date, time, id";
    case RecordOrder::Fee:
        return " ORDER BY fee" + w + ", date, time, id";
    case RecordOrder::Vehicle:
        return " ORDER BY vehicle" + w + ", date, time, id";
    case RecordOrder::DateTime:
        break;
    }
    return " ORDER BY date" + w + ", time" + w + ", id" + w;
}

SqlStatement TotalsStatement(const RecordSelection& selection, TotalsBy by, SqlDialect dialect) {
    const char* key = "vehicle";
    const char* name = "NULL";
    switch (by) {
    case TotalsBy::Month:
        key = dialect == SqlDialect::Sqlite ? "substr(date, 1, 7)" : "to_char(date, 'YYYY-MM')";
        break;
    case TotalsBy::EntryRoad:
        key = "entry_route";
        name = "MAX(entry_route_name)";
        break;
    case TotalsBy::ExitRoad:
        // A barrier gate keeps no exit name; its road is its entry's.
        key = "exit_route";
        name = "MAX(COALESCE(exit_route_name, entry_route_name))";
        break;
    case TotalsBy::Vehicle:
        break;
    case TotalsBy::Use:
        key = "COALESCE(use, '')";
        break;
    }
    SqlStatement statement;
    statement.text = std::string("SELECT ") + key + ", " + name + ", COUNT(*), COALESCE(SUM(fee), 0) FROM records";
    AppendWhere(statement, selection, dialect);
    statement.text += std::string(" GROUP BY 1 ORDER BY 1");
    return statement;
}

SqlStatement RecordsStatement(const RecordSelection& selection, const RecordSort& sort, SqlDialect dialect) {
    SqlStatement statement;
    statement.text = "SELECT id, " + RecordColumnList() + ", " + MarkColumnList() + " FROM records";
    AppendWhere(statement, selection, dialect);
    statement.text += OrderBy(sort);
    return statement;
}

const char* MarkColumnList() { return "use, purpose, note, hidden, marked_at"; }

SqlValue UseValue(RecordUse use) {
    switch (use) {
    case RecordUse::Business:
        return SqlValue("business");
    case RecordUse::Private:
        return SqlValue("private");
    case RecordUse::None:
        break;
    }
    return SqlValue();
}

const char* UseKey(RecordUse use) {
    return use == RecordUse::Business ? "business" : use == RecordUse::Private ? "private" : "";
}

bool MarksFromValues(const SqlValue* values, RecordMarks& marks) {
    marks = {};
    if (const std::string* use = values[0].Text()) {
        if (*use == "business") {
            marks.use = RecordUse::Business;
        } else if (*use == "private") {
            marks.use = RecordUse::Private;
        } else {
            return false;
        }
    } else if (!values[0].IsNull()) {
        return false;
    }
    if (const std::string* purpose = values[1].Text()) marks.purpose = *purpose;
    if (const std::string* note = values[2].Text()) marks.note = *note;
    if (const std::int64_t* hidden = values[3].Integer()) {
        marks.hidden = *hidden != 0;
    } else if (const std::string* text = values[3].Text()) {
        marks.hidden = *text == "t" || *text == "true" || *text == "1";  // a server's boolean as text
    }
    if (const std::string* at = values[4].Text()) marks.markedAt = ParseIsoInstant(*at);
    return true;
}

bool KeptFromValues(std::span<const SqlValue> row, KeptRecord& kept) {
    const std::size_t columns = RecordColumns().size();
    const std::int64_t* id = row.empty() ? nullptr : row[0].Integer();
    if (id != nullptr) kept.id = *id;
    if (row.size() != 1 + columns + kMarkColumns || id == nullptr) return false;
    return RecordFromValues(row.subspan(1, columns), kept.record) && MarksFromValues(&row[1 + columns], kept.marks);
}
