#pragma once

#include "api/centro_tecnico_admin.h"
#include "http/json_body.h"
#include "http/router.h"
#include "store/database.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The library administration's entities described as data: which columns their whole-table
// list answers with, and which references keep a row from being deleted. One shared reader
// and one shared deletion follow the description.
namespace obr::api::ct::admin {

// How a column is written into the list answer.
enum class As {
    Integer,
    OptionalInteger, // null stays null
    Text,
    Flag, // 0/1 as false/true
    Address, // a stored file or a web address, as publicAddress hands it out
    FileKey, // a stored file's key, as its public address
    Time, // UTC seconds, in the business time zone
    OptionalTime,
};

struct Column
{
    const char* key; // the JSON key
    const char* sql; // the expression of the SELECT
    As as = As::Text;
};

// A count that keeps a row: a query returning one number, with one `?` for the row's id.
struct Reference
{
    const char* countSql;
};

struct Entity
{
    const char* table;
    // The list: SELECT <columns> <from> (joins, ORDER BY).
    std::vector<Column> columns;
    const char* from;

    // The deletion: the body names no id / the id names no row.
    const char* missing = nullptr;
    const char* notFound = nullptr;
    // While any count is above zero, the row stays and `refusal` is a 409 with `code`;
    // "{0}", "{1}"... in it are the counts in order.
    std::vector<Reference> references = {};
    const char* refusal = "";
    const char* code = nullptr;
    // A column read before the row goes and handed to `release` once it is gone (a stored
    // file only this row may have used).
    const char* keptColumn = nullptr;
    void (*release)(store::Connection&, const std::string&) = nullptr;
};

// {"data": [...]}: every row, active or not.
nlohmann::json listAll(http::RequestContext& ctx, const Entity& entity);

// Deletes the row the body's id names unless a reference keeps it; answers {"id": id}.
nlohmann::json deleteUnreferenced(http::RequestContext& ctx, const http::JsonBody& body, const Entity& entity);

// The same two as a route's handler and a POST's "delete" action; `entity` must outlive the router.
http::Handler listing(const Entity& entity);
ActionHandler deletion(const Entity& entity);

} // namespace obr::api::ct::admin
