#pragma once

#include "ui/FramedPanel.h"
#include "ui/ImageList.h"

#include <QImage>
#include <QPointer>

namespace norva {

// A framed panel that shows a hint text beside a picture: its own image, an
// item of an image list, or the built-in light bulb (lit when enabled, grey
// when disabled). With NoImage a vertical bar stands in for the picture.
class TNorvaTipPanel : public TFramedPanel {
    Q_OBJECT

public:
    explicit TNorvaTipPanel(QWidget* parent = nullptr);

    QImage Image() const { return image_; }
    // A non-empty picture replaces the built-in bulb.
    void SetImage(const QImage& image);
    bool ImageAssigned() const { return imageAssigned_; }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool NoImage() const { return noImage_; }
    void SetNoImage(bool noImage);
    bool VertCenter() const { return vertCenter_; }
    void SetVertCenter(bool vertCenter);
    // The caption may be markup text.
    bool WebStyle() const { return webStyle_; }
    void SetWebStyle(bool webStyle);

    // Measures (DT_CALCRECT) or draws the caption into rect; the text height.
    int DrawTipText(TCanvas& canvas, TRect& rect, unsigned flags) const;
    // The caption as drawn: without its tags when it is drawn as markup.
    QString SpokenText() const override;

protected:
    void PaintContents(TCanvas& canvas) override;
    void changeEvent(QEvent* event) override;

private:
    QImage image_;
    bool imageAssigned_ = false;
    QPointer<TImageList> images_;
    int imageIndex_ = -1;
    bool noImage_ = false;
    bool vertCenter_ = true;
    bool webStyle_ = false;

    const QImage& Picture() const;
    bool DrawnAsMarkup() const;
    void ImagesChanged();
};

} // namespace norva
