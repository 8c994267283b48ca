#pragma once
// The tables of the database file and the start-up sequence that builds or completes them.

namespace tv {

// Runs the fixed start-up sequence on the open connection: the CREATE TABLE and
// "ALTER TABLE ... add column" statements of the six tables, then the indexes the screens'
// orders and filters need. Every statement is attempted and its failure ignored: on an existing
// file they fail (already there) except those that add what an older file lacks.
// Does nothing without an open connection.
void createSchema();

} // namespace tv
