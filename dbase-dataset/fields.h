// Fields of a dataset: each reads and writes its value through the dataset's field-data
// operations in a native form, and turns it into text and back.
//
//   String   Size + 1 bytes, zero-terminated text (code page of the table)
//   Integer  8 bytes, int64
//   Float    8 bytes, double
//   Boolean  2 bytes, first byte 0 or 1
//   Date     8 bytes, double day number of the engine's calendar (0 = no date)
//   Memo     4 bytes, int32 memo reference
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tzds {

class TField;

enum class FieldType { String, Integer, Float, Boolean, Date, Memo };
enum class FieldKind { Data, Calculated };

// Where a field's value lives: the dataset that owns the field reads and writes it in the
// native form above.
class TFieldStore {
 public:
  virtual bool GetFieldData(const TField& f, void* buffer) = 0;
  virtual void SetFieldData(TField& f, const void* buffer) = 0;

 protected:
  ~TFieldStore() = default;
};

class TField {
 public:
  TField(FieldType type, std::string name, int size);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  FieldType DataType() const { return type_; }
  const std::string& FieldName() const { return name_; }
  std::string DisplayName() const { return DisplayLabel.empty() ? name_ : DisplayLabel; }
  int Size() const { return size_; }
  void SetSize(int size);
  // Bytes of the native value.
  int DataSize() const;
  bool IsBlob() const { return type_ == FieldType::Memo; }

  TFieldStore* DataSet() const { return dataset_; }
  void SetDataSet(TFieldStore* ds) { dataset_ = ds; }

  // Raw access through the dataset. GetData answers false for a blank value.
  bool GetData(void* buffer) const;
  void SetData(const void* buffer);
  bool IsNull() const;
  void Clear() { SetData(nullptr); }

  // Runs OnValidate (a handler may raise to refuse the value).
  void Validate(const void* buffer);

  // Typed access; a conversion the field cannot make raises EDatasetError.
  virtual std::string AsString() const;
  virtual void SetAsString(std::string_view text);
  virtual std::int64_t AsInteger() const;
  virtual void SetAsInteger(std::int64_t v);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double v);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool v);

  // Text for an editor (display false) or for showing (display true), and the reverse.
  virtual std::string GetText(bool display) const { (void)display; return AsString(); }
  virtual void SetText(std::string_view text) { SetAsString(text); }
  std::string Text() const { return GetText(false); }
  std::string DisplayText() const { return GetText(true); }

  // Refuses a size the field class cannot have.
  virtual void CheckTypeSize(int size) const;

  int FieldNo = 0;  // 1-based in the table; 0 for calculated fields
  FieldKind Kind = FieldKind::Data;
  bool ReadOnly = false;
  std::string DisplayLabel;
  int Offset = 0;  // calculated fields: position inside the calculated-field area
  std::function<void(TField&, const void* buffer)> OnValidate;

 protected:
  [[noreturn]] void TypeError(std::string_view wanted) const;

 private:
  FieldType type_;
  std::string name_;
  int size_;
  TFieldStore* dataset_ = nullptr;
};

class TStringField : public TField {
 public:
  TStringField(std::string name, int size) : TField(FieldType::String, std::move(name), size) {}
  std::string AsString() const override;
  void SetAsString(std::string_view text) override;
  std::int64_t AsInteger() const override;
  double AsFloat() const override;
  bool AsBoolean() const override;
};

class TIntegerField : public TField {
 public:
  explicit TIntegerField(std::string name) : TField(FieldType::Integer, std::move(name), 0) {}
  std::string AsString() const override;
  void SetAsString(std::string_view text) override;
  std::int64_t AsInteger() const override;
  void SetAsInteger(std::int64_t v) override;
  double AsFloat() const override { return static_cast<double>(AsInteger()); }
  void SetAsFloat(double v) override;
};

class TFloatField : public TField {
 public:
  explicit TFloatField(std::string name) : TField(FieldType::Float, std::move(name), 0) {}
  std::string AsString() const override;
  void SetAsString(std::string_view text) override;
  double AsFloat() const override;
  void SetAsFloat(double v) override;
  std::int64_t AsInteger() const override;
  void SetAsInteger(std::int64_t v) override { SetAsFloat(static_cast<double>(v)); }
};

class TBooleanField : public TField {
 public:
  explicit TBooleanField(std::string name) : TField(FieldType::Boolean, std::move(name), 0) {}
  std::string AsString() const override;
  void SetAsString(std::string_view text) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool v) override;
  // "true text;false text"; empty gives "True" and "False".
  std::string DisplayValues;
  std::string TrueText() const;
  std::string FalseText() const;
};

class TDateField : public TField {
 public:
  explicit TDateField(std::string name) : TField(FieldType::Date, std::move(name), 0) {}
  // The day number (0 for a blank field).
  double AsDate() const;
  void SetAsDate(double day_number);
  std::string AsString() const override;
  void SetAsString(std::string_view text) override;
  double AsFloat() const override { return AsDate(); }
  void SetAsFloat(double v) override { SetAsDate(v); }
};

class TMemoField : public TField {
 public:
  explicit TMemoField(std::string name) : TField(FieldType::Memo, std::move(name), 0) {}
  // The memo reference of the record (0 none).
  std::int32_t Reference() const;
  std::string AsString() const override;
};

// Number texts without the C locale: '.' or the given decimal mark.
std::string FormatFloatText(double v, char decimal_mark);
bool ParseFloatText(std::string_view text, char decimal_mark, double& v);

}  // namespace tzds
