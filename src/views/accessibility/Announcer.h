#pragma once

#include <QObject>
#include <QString>

// Says a sentence through the screen reader. Qt 6.4 has no announcement event, and its
// AT-SPI bridge drops Alert events; what it does forward is a "showing" state change for
// an object shown, and Orca speaks a notification whenever one shows. So the announcer is
// an accessible notification, a child of the launcher's root, whose name is the sentence
// and which shows again for each one.
class Announcer final : public QObject {
    Q_OBJECT
public:
    explicit Announcer(QObject* parent);

    void announce(const QString& sentence);
    const QString& sentence() const { return m_sentence; }

Q_SIGNALS:
    // Each sentence, as it is handed to the screen reader.
    void announced(const QString& sentence);

private:
    QString m_sentence;
};
