#pragma once
// The one CSV reader behind every table and formation file of the game.
//
// Rows are lines split at '\n' (runs of line feeds make no empty rows; a '\r' before the line
// feed stays in the last field). Fields follow the quoted-CSV rule: a field starting with '"'
// runs to the next lone '"' ("" inside stands for one quote) and whatever follows up to the next
// separator is appended as it stands; any other field runs to the next separator. Row and column
// numbers are 0-based; out-of-range lookups read as "".
//
// Memory stays close to the input's size: the fields are kept one after another in one buffer, each
// ended by a byte 0, with one 4-byte offset per field and per row. Tables over kMaxBytes are refused.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class HCSVFile {
public:
    // The stream is not read (tables come from the assets); sep lists the separator characters.
    explicit HCSVFile(std::istream* in = nullptr, const std::string& sep = ",");

    // Larger tables are refused with a log line (the game's biggest is a few kilobytes).
    static constexpr std::size_t kMaxBytes = 32u << 20;

    // Resolves the asset name, reads the whole file and splits it into rows. Returns 1 on success;
    // 0 (with a log line) when the file is missing, unreadable or too large, leaving a table without rows.
    int openFile(const char* fileName);
    // Splits text held in memory (tests, fuzzing, files read by other means). Replaces any rows.
    // False (with a log line, no rows) when the text is over kMaxBytes.
    bool parseText(const std::string& text);

    // The field, or "" when row or col is negative or beyond the table or the row.
    const char* getData(int row, int col) const;
    // Number of fields of the row; 0 for a row outside 0..rows-1.
    int getColsByRows(int row) const;
    // First row whose field in col equals str byte for byte, or -1.
    int findColsData(int col, const char* str) const;
    int getRowNum() const;
    int getMaxCols() const { return m_maxCols; }

    // Parsing steps (public for tests). split fills fields from one line and returns their count.
    int split(const std::string& line, std::vector<std::string>& fields) const;
    // From pos (just after the opening quote) reads a quoted field into field; returns the index
    // of the separator that ends it (or the line's length).
    std::size_t advquoted(const std::string& line, std::string& field, std::size_t pos) const;
    // From pos reads a plain field; returns the index of the separator that ends it (or the length).
    std::size_t advplain(const std::string& line, std::string& field, std::size_t pos) const;
    // Lines of text at each occurrence of sep, dropping empty pieces.
    static std::vector<std::string> StringSplit(const std::string& text, const std::string& sep);

    // atoi as the tables use it (leading blanks, sign, digits, anything after ignored), but
    // saturating at the int range instead of overflowing. Empty or non-numeric text gives 0.
    static int toInt(const char* text);
    // Reads up to count blank-separated numbers from the start of text, as "%f %f ..." would, but
    // only finite ones: returns how many were read before the first missing, malformed, non-finite
    // or float-overflowing one ("nan", "inf", "1e39").
    static int toFloats(const char* text, float* out, int count);

private:
    void clear();
    // Reads the field starting at pos, quoted or plain; returns the index of the separator ending it.
    std::size_t nextField(const std::string& line, std::size_t pos, std::string& field) const;
    // Index into m_fieldStart of the field, or -1.
    long fieldIndex(int row, int col) const;

    std::string m_fieldSep;
    std::string m_data;                   // every field's bytes and a byte 0, in reading order
    std::vector<uint32_t> m_fieldStart;   // offset in m_data of each field, and one past the last
    std::vector<uint32_t> m_rowStart;     // index in m_fieldStart of each row's first field, and the end
    int m_maxCols = 0;
};
