// Dumps every user table of a Jet database as read by mdb-reader, an implementation of the
// format that shares nothing with ours. Usage: node read_with_mdb_reader.mjs FILE.mdb
//
// One line per item, fields separated by tabs:
//   table  NAME  ROW-COUNT        (the row count the table definition gives)
//   column NAME  TYPE  SIZE       (mdb-reader's type name; size in bytes)
//   row    VALUE...               (\N is NULL; \\ \t \n \r escaped)
// Yes/No as 1/0, numbers as JavaScript writes them, dates as YYYY-MM-DD HH:MM:SS.
import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";

const MS_PER_DAY = 86400000;
const DAYS_1899_12_30_TO_1970_01_01 = 25569;

// mdb-reader turns the stored day count into a time as if the count ran on continuously before
// 1899-12-30; Jet counts the fraction as the time of day after the date there too (-1.25 is
// 1899-12-29 06:00). So take the day count back and read it the way Jet does.
function jetDateText(date) {
    const stored = date.getTime() / MS_PER_DAY + DAYS_1899_12_30_TO_1970_01_01;
    const days = Math.trunc(stored);
    const seconds = Math.round(Math.abs(stored - days) * 86400);
    const time = new Date((days - DAYS_1899_12_30_TO_1970_01_01) * MS_PER_DAY + seconds * 1000);
    return time.toISOString().slice(0, 19).replace("T", " ");
}

function valueText(value) {
    if (value === null || value === undefined) return "\\N";
    if (value === true) return "1";
    if (value === false) return "0";
    if (value instanceof Date) return jetDateText(value);
    return String(value).replace(/[\\\t\n\r]/g, (c) => ({ "\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r" })[c]);
}

const reader = new MDBReader(readFileSync(process.argv[2]));
const lines = [];
for (const name of reader.getTableNames()) {
    const table = reader.getTable(name);
    lines.push(["table", name, table.rowCount].join("\t"));
    const columns = table.getColumns();
    for (const column of columns) lines.push(["column", column.name, column.type, column.size].join("\t"));
    for (const row of table.getData()) lines.push(["row", ...columns.map((c) => valueText(row[c.name]))].join("\t"));
}
process.stdout.write(lines.map((line) => line + "\n").join(""));
