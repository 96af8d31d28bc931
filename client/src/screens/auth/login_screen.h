/*
 * Declares the sign-in screen, an AuthFrame that keeps a copy of the AppContext and pointers to
 * the widgets built by buildCard. ingresar, abrirRegistro and abrirRecuperacion are slots.
 * m_signingIn, changed only through setSigningIn, is what isSigningIn reports.
 */
#pragma once

#include "api/app_context.h"
#include "screens/auth/auth_frame.h"

class PrimaryButton;
class QPushButton;
class TextField;

// Sign-in. The only screen of the app when nobody is signed in.
class LoginScreen : public AuthFrame
{
    Q_OBJECT
public:
    explicit LoginScreen(const AppContext& context, QWidget* parent = nullptr);

    TextField* emailField() const { return m_email; }
    TextField* passwordField() const { return m_password; }
    bool isSigningIn() const { return m_signingIn; }
    QPushButton* forgotLink() const { return m_forgot; }

public Q_SLOTS:
    void ingresar();
    void abrirRegistro();
    void abrirRecuperacion();

private:
    QWidget* buildCard();
    void setSigningIn(bool running);

    AppContext m_context;
    TextField* m_email = nullptr;
    TextField* m_password = nullptr;
    QPushButton* m_forgot = nullptr;
    PrimaryButton* m_submit = nullptr;
    QPushButton* m_register = nullptr;
    bool m_signingIn = false;
};
