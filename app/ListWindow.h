#pragma once

#include "lists/ListConvert.h"
#include "lists/ListPreview.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

class QTemporaryDir;

namespace norvalto::app {

class TListResultModel;
struct TRunOutcome;

namespace Ui {
class TListDFM;
}

// The window "Converti elenco": a list of accounts (CSV, Unicode text or an
// XLSX workbook) converted by the list library, as norvalto-cli convert does
// it, in a window. Its own top-level window beside the main one, in Italian.
//
// The window shows what the library computes: the preview and the columns
// the converter would pick (lists/ListPreview.h), the conversion run in a
// worker thread into a temporary file, its counts and the converted rows read
// from that file on demand (ListResultModel.h). "Salva con nome…" puts that
// file where the user says, whole or not at all. The worker speaks Italian
// (its own thread locale), so the added columns are IBAN, ERRORE and NOTA
// whatever the desktop's language.
class TListDFM : public QWidget {
  Q_OBJECT
public:
  explicit TListDFM(QWidget* AParent = nullptr);
  ~TListDFM() override;

  // Reads the list at APath and shows its preview, or what is wrong with it.
  void OpenFile(const QString& APath);
  // Writes the converted list to APath (CSV, Unicode text or XLSX by its
  // extension), atomically; says in a message box when it cannot. True when
  // written.
  bool SaveTo(const QString& APath);
  // "<name>-iban.<ext>" beside the input.
  QString ProposedSaveName() const;
  bool Running() const { return FWorker.joinable(); }
  const lists::TConvertSummary& Summary() const { return FSummary; }
  TListResultModel* ResultModel() const { return FModel; }
  // The temporary output of the last run, empty when there is none.
  const QString& OutputPath() const { return FOutputPath; }

  // Event handlers, bound in the constructor, named by what they do.
  void ChooseFileClick(QObject* Sender); // ChooseButton: the file dialog
  void ConvertClick(QObject* Sender);    // ConvertButton: starts the worker
  void CancelClick(QObject* Sender);     // CancelButton: stops it
  void SaveClick(QObject* Sender);       // SaveButton: the save dialog
  void CopyIbanClick(QObject* Sender);   // CopyButton: the selected row's IBAN
  void ErrorsOnlyClick(QObject* Sender); // ErrorsOnlyCheck
  void CloseClick(QObject* Sender);      // CloseButton, Esc

signals:
  // A run ended: converted, cancelled or failed.
  void RunEnded();

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void ShowPreview();
  void FillColumnChoices();
  lists::TConvertOptions RunOptions() const;
  void SetRunning(bool ARunning);
  void ShowProgress(std::uint64_t ABytes, std::uint64_t ATotal, std::uint64_t ARows);
  void FinishRun(const std::shared_ptr<TRunOutcome>& AOutcome);
  void StopWorker();
  void ForgetResult();
  void ShowMessage(const QString& AText);
  void TakeKeyboardBack();
  void ShowBox(const QString& AText, QMessageBox::Icon AIcon);

  std::unique_ptr<Ui::TListDFM> FUi;
  TListResultModel* FModel = nullptr;
  QString FInput;
  lists::TListPreview FPreview;
  std::unique_ptr<QTemporaryDir> FFolder;
  QString FOutputPath;
  lists::TConvertOptions FRunOptions;
  lists::TConvertSummary FSummary;
  std::thread FWorker;
  std::atomic<bool> FCancel{false};
  QElapsedTimer FClock;
  bool FFilling = false;
};

} // namespace norvalto::app
