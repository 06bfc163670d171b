// libpq's functions as the game calls them, opened from libpq.so.5 at the first call instead of linked.
// Only a run given a PostgreSQL server calls one, so every other run no longer loads and relocates
// libpq's tree (OpenSSL, GnuTLS, Kerberos, LDAP, SASL: a third of the dynamic loader's work at launch).
// Each function here stands in for libpq's own of the same name and passes the call on; a program
// that uses one not listed fails to link, and gets a line below.
//
// Without libpq installed (said once on stderr) nothing connects: a connection or a parse is null, a
// status is "bad", and the rest, which need a connection or a result first, are never reached.
#include <libpq-fe.h>

#include "engine/core/SharedLibrary.h"

// X(result, name, (parameters), (arguments), result without the library)
#define ARENA_LIBPQ_FUNCTIONS(X)                                                                                      \
    X(PGconn*, PQconnectdb, (const char* conninfo), (conninfo), nullptr)                                              \
    X(PGconn*, PQconnectdbParams, (const char* const* keywords, const char* const* values, int expand),               \
      (keywords, values, expand), nullptr)                                                                            \
    X(PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg), (conninfo, errmsg),                  \
      (errmsg && (*errmsg = nullptr), nullptr))                                                                       \
    X(void, PQconninfoFree, (PQconninfoOption * options), (options), void())                                          \
    X(void, PQfinish, (PGconn * conn), (conn), void())                                                                \
    X(void, PQreset, (PGconn * conn), (conn), void())                                                                 \
    X(ConnStatusType, PQstatus, (const PGconn* conn), (conn), CONNECTION_BAD)                                         \
    X(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn), PQTRANS_UNKNOWN)                    \
    X(char*, PQerrorMessage, (const PGconn* conn), (conn), const_cast<char*>("libpq is not installed\n"))             \
    X(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg), \
      nullptr)                                                                                                        \
    X(int, PQserverVersion, (const PGconn* conn), (conn), 0)                                                          \
    X(int, PQsocket, (const PGconn* conn), (conn), -1)                                                                \
    X(char*, PQescapeIdentifier, (PGconn * conn, const char* str, size_t len), (conn, str, len), nullptr)             \
    X(char*, PQescapeLiteral, (PGconn * conn, const char* str, size_t len), (conn, str, len), nullptr)                \
    X(void, PQfreemem, (void* ptr), (ptr), void())                                                                    \
    X(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query), nullptr)                                  \
    X(PGresult*, PQexecParams,                                                                                        \
      (PGconn * conn, const char* command, int nParams, const Oid* types, const char* const* values,                  \
       const int* lengths, const int* formats, int resultFormat),                                                     \
      (conn, command, nParams, types, values, lengths, formats, resultFormat), nullptr)                               \
    X(PGresult*, PQprepare, (PGconn * conn, const char* name, const char* query, int nParams, const Oid* types),      \
      (conn, name, query, nParams, types), nullptr)                                                                   \
    X(PGresult*, PQexecPrepared,                                                                                      \
      (PGconn * conn, const char* name, int nParams, const char* const* values, const int* lengths,                   \
       const int* formats, int resultFormat),                                                                         \
      (conn, name, nParams, values, lengths, formats, resultFormat), nullptr)                                         \
    X(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query), 0)                                         \
    X(int, PQsendQueryParams,                                                                                         \
      (PGconn * conn, const char* command, int nParams, const Oid* types, const char* const* values,                  \
       const int* lengths, const int* formats, int resultFormat),                                                     \
      (conn, command, nParams, types, values, lengths, formats, resultFormat), 0)                                     \
    X(int, PQsendQueryPrepared,                                                                                       \
      (PGconn * conn, const char* name, int nParams, const char* const* values, const int* lengths,                   \
       const int* formats, int resultFormat),                                                                         \
      (conn, name, nParams, values, lengths, formats, resultFormat), 0)                                               \
    X(PGresult*, PQgetResult, (PGconn * conn), (conn), nullptr)                                                       \
    X(int, PQisBusy, (PGconn * conn), (conn), 0)                                                                      \
    X(int, PQconsumeInput, (PGconn * conn), (conn), 0)                                                                \
    X(int, PQflush, (PGconn * conn), (conn), -1)                                                                      \
    X(int, PQsetnonblocking, (PGconn * conn, int arg), (conn, arg), -1)                                               \
    X(int, PQenterPipelineMode, (PGconn * conn), (conn), 0)                                                           \
    X(int, PQexitPipelineMode, (PGconn * conn), (conn), 0)                                                            \
    X(int, PQpipelineSync, (PGconn * conn), (conn), 0)                                                                \
    X(int, PQsendFlushRequest, (PGconn * conn), (conn), 0)                                                            \
    X(PGpipelineStatus, PQpipelineStatus, (const PGconn* conn), (conn), PQ_PIPELINE_OFF)                              \
    X(PGresult*, PQmakeEmptyPGresult, (PGconn * conn, ExecStatusType status), (conn, status), nullptr)                \
    X(void, PQclear, (PGresult * res), (res), void())                                                                 \
    X(ExecStatusType, PQresultStatus, (const PGresult* res), (res), PGRES_FATAL_ERROR)                                \
    X(char*, PQresultErrorMessage, (const PGresult* res), (res), const_cast<char*>(""))                               \
    X(char*, PQresultErrorField, (const PGresult* res, int field), (res, field), nullptr)                             \
    X(int, PQntuples, (const PGresult* res), (res), 0)                                                                \
    X(int, PQnfields, (const PGresult* res), (res), 0)                                                                \
    X(char*, PQfname, (const PGresult* res, int field), (res, field), nullptr)                                        \
    X(char*, PQcmdTuples, (PGresult * res), (res), const_cast<char*>(""))                                             \
    X(char*, PQgetvalue, (const PGresult* res, int row, int field), (res, row, field), const_cast<char*>(""))         \
    X(int, PQgetlength, (const PGresult* res, int row, int field), (res, row, field), 0)                              \
    X(int, PQgetisnull, (const PGresult* res, int row, int field), (res, row, field), 1)

// The fifth column follows each call's own way of reporting failure, so one value doesn't fit all:
// PQsendQuery fails with 0, but PQflush needs -1, since its 0 means everything was sent.
// PQconninfoParse also clears the caller's errmsg when one was passed, so code that prints or
// frees it after the null result finds null and not an uninitialised pointer; the comma expression
// then yields nullptr. The parentheses around parameters and arguments keep their commas inside
// one macro argument, and void() gives functions without a result an expression for the same
// column. The const_cast strings are literals, so callers must neither write to nor free them.
ARENA_STAND_INS(ARENA_LIBPQ_FUNCTIONS, LibpqApi, "libpq.so.5", "database: ")
