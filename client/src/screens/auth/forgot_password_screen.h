/*
 * Declares the reset-request screen. It keeps its own copy of the AppContext and exposes its
 * e-mail field, its send and back buttons and its sending flag so callers can inspect or drive
 * them. enviar is the slot that starts the request.
 */
#pragma once

#include "api/app_context.h"
#include "screens/auth/auth_frame.h"

class PrimaryButton;
class QPushButton;
class TextField;

// Asks the backend to e-mail a password-reset link; back to sign-in once it is accepted.
class ForgotPasswordScreen : public AuthFrame
{
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(const AppContext& context, QWidget* parent = nullptr);

    TextField* emailField() const { return m_email; }
    PrimaryButton* sendButton() const { return m_send; }
    QPushButton* backButton() const { return m_back; }
    bool isSending() const { return m_sending; }

public Q_SLOTS:
    void enviar();

private:
    QWidget* buildCard();
    void setSending(bool sending);

    AppContext m_context;
    TextField* m_email = nullptr;
    PrimaryButton* m_send = nullptr;
    QPushButton* m_back = nullptr;
    bool m_sending = false;
};
