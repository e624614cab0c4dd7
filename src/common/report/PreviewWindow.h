#pragma once

#include <QCache>
#include <QDialog>
#include <QImage>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;

namespace keva::report {

class PreparedReport;

// The pages of a prepared report, one under the other; a page is painted
// only when it comes into view, so long reports open at once.
class PagesView : public QWidget {
    Q_OBJECT
public:
    explicit PagesView(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);

    void setZoom(double zoom);           // 1.0 = 100 %
    double zoom() const { return zoom_; }
    QRect pageRect(int page) const;      // in this widget
    int pageAt(int y) const;
    QSize sizeHint() const override;
    int renderedPages() const { return rendered_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double pixelsPerUnit() const;
    QImage pageImage(int page);
    void relayout();

    std::shared_ptr<const PreparedReport> report_;
    double zoom_ = 1.0;
    QCache<int, QImage> cache_{8};
    int rendered_ = 0;
};

// Print preview: maximised at 100 %, with printing, saving as PDF and
// sending by e-mail when the report's output options allow them.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);

    int pageCount() const;
    int currentPage() const;   // 1-based
    void goToPage(int page);
    void setZoomPercent(int percent);
    PagesView *pagesView() const { return view_; }
    const std::shared_ptr<const PreparedReport> &report() const { return report_; }
    QAction *printAction() const { return acPrint_; }
    QAction *savePdfAction() const { return acSave_; }
    QAction *emailAction() const { return acEmail_; }

private:
    void zoomChosen(int index);
    void scrolled();

    std::shared_ptr<const PreparedReport> report_;
    QScrollArea *scroll_ = nullptr;
    PagesView *view_ = nullptr;
    QSpinBox *page_ = nullptr;
    QLabel *pageOf_ = nullptr;
    QComboBox *zoom_ = nullptr;
    QAction *acPrint_ = nullptr, *acSave_ = nullptr, *acEmail_ = nullptr;
};

} // namespace keva::report
