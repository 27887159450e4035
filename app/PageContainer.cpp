/*
 * Holds pages stacked over the container's whole area and shows one at a time, either at once
 * through SetActivePage or by a horizontal slide through SlideTo. A slide places the incoming page
 * one width to the right, animates both pages' positions in one parallel group, and FinishSlide
 * then resets every page to the origin with only active_ visible. active_ changes when a slide
 * starts, while slideFrom_ keeps the outgoing page so that an immediate change can also report it
 * hidden. Both paths emit pageHidden before pageShown.
 */
#include "app/PageContainer.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace keplo::app {

PageContainer::PageContainer(QWidget* parent) : QWidget(parent) {}

int PageContainer::AddPage(QWidget* page) {
    page->setParent(this);
    page->setGeometry(rect());
    page->hide();
    pages_.push_back(page);
    return Count() - 1;
}

QWidget* PageContainer::Page(int index) const {
    return index >= 0 && index < Count() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

bool PageContainer::IsSliding() const {
    return slide_ != nullptr;
}

void PageContainer::SetActivePage(int index) {
    if (!Page(index))
        return;
    // Before any page was shown active_ is -1, which Page() maps to null, so no pageHidden follows
    // for it.
    std::vector<int> wereVisible{active_};
    if (slide_) {
        // An immediate change overrides a slide in progress: both of its pages may be on screen.
        slide_->disconnect(this);
        slide_->stop();
        slide_ = nullptr;
        wereVisible.push_back(slideFrom_);
    }
    active_ = index;
    for (int i = 0; i < Count(); ++i) {
        Page(i)->move(0, 0);
        Page(i)->setVisible(i == index);
    }
    for (int i : wereVisible)
        if (i != index && Page(i))
            emit pageHidden(i);
    // Compared with the page that was active before, so choosing that page again emits no
    // pageShown.
    if (wereVisible.front() != index)
        emit pageShown(index);
}

bool PageContainer::SlideTo(int index) {
    if (slide_ || index == active_ || !Page(index))
        return false;
    const int from = active_;
    slideFrom_ = from;
    active_ = index;
    QWidget* incoming = Page(index);
    incoming->move(width(), 0);
    incoming->show();
    incoming->raise();

    auto* group = new QParallelAnimationGroup(this);
    auto addMove = [&](QWidget* page, QPoint start, QPoint end) {
        auto* a = new QPropertyAnimation(page, "pos", group);
        a->setDuration(kSlideMs);
        a->setStartValue(start);
        a->setEndValue(end);
        group->addAnimation(a);
    };
    if (QWidget* outgoing = Page(from))
        addMove(outgoing, QPoint(0, 0), QPoint(-width(), 0));
    addMove(incoming, QPoint(width(), 0), QPoint(0, 0));
    // SetActivePage disconnects this handler when it overrides the slide, so FinishSlide then
    // never runs.
    connect(group, &QAbstractAnimation::finished, this, [this, from] { FinishSlide(from); });
    slide_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

void PageContainer::FinishSlide(int from) {
    slide_ = nullptr;
    for (int i = 0; i < Count(); ++i) {
        Page(i)->move(0, 0);
        Page(i)->setVisible(i == active_);
    }
    if (Page(from))
        emit pageHidden(from);
    emit pageShown(active_);
}

void PageContainer::resizeEvent(QResizeEvent*) {
    for (QWidget* page : pages_)
        page->resize(size());
}

}  // namespace keplo::app
