Attribute VB_Name = "modMoney"
'@desc Money helpers of the Tally sample: rounding amounts to whole cents
'      and formatting them for display, so that every window shows the same
'      figures.
'@author Tally sample team
'@version 1.2
Option Explicit

Private Const CENTS As Long = 100

'@desc Rounds an amount to whole cents, halves away from zero, so that
'      totals match what a pocket calculator shows.
'@param Amount The amount to round
'@return The amount with at most two decimals
'@since 1.0
'@usage Round every line amount before it is added to a total.
'@example <code>RoundCents(2.345)</code> gives 2.35 and
'         <code>RoundCents(-2.345)</code> gives -2.35.
Public Function RoundCents(ByVal Amount As Currency) As Currency
    If Amount < 0 Then
        RoundCents = -Int(-Amount * CENTS + 0.5) / CENTS
    Else
        RoundCents = Int(Amount * CENTS + 0.5) / CENTS
    End If
End Function

'@desc Formats an amount for display: rounded to cents, with a thousands
'      separator and always two decimals.
'@param Amount The amount to format
'@param Symbol Text put in front of the figure, for example a currency sign;
'              empty when left out
'@return The formatted text
'@since 1.1
'@usage Use it for every amount shown to the user, on screen or on paper.
'@example <code>FormatMoney(1234.5, ChrW(8364))</code> gives the euro sign
'         followed by 1,234.50.
Public Function FormatMoney(ByVal Amount As Currency, _
                            Optional ByVal Symbol As String = "") As String
    FormatMoney = Symbol & Format$(RoundCents(Amount), "#,##0.00")
End Function

'@desc Writes a line to the Immediate window while the sample runs in the
'      development environment; compiled programs drop it.
'@param Text What to write
'@since 1.2
'@usage For tracing only.
'@example <code>LogLine Now &amp; &quot;: total changed&quot;</code>
Private Sub LogLine(ByVal Text As String)
    Debug.Print Text
End Sub
